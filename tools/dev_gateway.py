#!/usr/bin/env python3
"""A stand-in for the gateway (its status and models endpoints), on loopback only.

Development (`make run`):
    dev_gateway.py --dev [--port 8787] [--key KEY ...] [--state DIR] [--record FILE]
  GET /tovihub/status answers a demo account for an accepted key and 401 otherwise.
  GET /v1/models lists the models the agents use, in the OpenAI list form, for an
  accepted key sent either as "Authorization: Bearer KEY" or, as the Anthropic form,
  as "x-api-key: KEY" with "anthropic-version"; otherwise 401 with an OpenAI-style
  error object. POST /v1/messages (Anthropic Messages), /v1/responses (OpenAI Responses)
  and /v1/chat/completions (Chat Completions) answer a short reply, as one object or as
  a stream when the request says "stream": true, for an accepted key in the same two
  forms; a refusal comes in that interface's error form. All print one line per
  request; with --record FILE each model request is also appended to FILE as a JSON
  line (path, key headers, model, stream, status). Port 0 takes a free port; with
  --state the port is written to DIR/ports (TOVI_GATEWAY_HTTP=...) once the gateway
  listens.

Tests:
    dev_gateway.py --test --state DIR [--certs DIR]
  Listens on free ports: plain HTTP on 127.0.0.1 and 127.0.0.2 (one port), HTTPS with a
  certificate for localhost from a test CA, and HTTPS with a self-signed one. When ready it
  writes DIR/ports (shell assignments of TOVI_GATEWAY_HTTP, _HTTPS, _SELF_SIGNED).
  A test picks the behaviour by the gateway root it uses:
      http://localhost:PORT/<tag>/<scenario>      (+ "/tovihub/status" from the client,
                                                   + "/v1/models" from a connection check,
                                                   + "/tovihub/update" from the updater)
  and reads what arrived for its tag from GET /_log/<tag> (a JSON list). GET /_ca.der is
  the test CA; GET /_update_key the public half of the throwaway key that signs update
  information (kept beside the certificates). With --update-files DIR the "release"
  scenarios offer the setups in DIR. The HTTP port also serves as an HTTP proxy: a request for an absolute
  address is answered as if it had reached that host.
"""

import argparse
import datetime
import json
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import gateway_replies
import gateway_updates

STATUS_PATH = "/tovihub/status"
UPDATE_PATH = "/tovihub/update"
UPDATE_FILE = "/tovihub/update/setup.exe"
FULL_REPLY = {
    "ok": True,
    "name": "Тестовый аккаунт",
    "status": "active",
    "quota": 50,
    "quota_used": 12.5,
    "available": 37.5,
    "unlimited": False,
    "expires_at": "2030-01-02T03:04:05Z",
    "message": "",
}
TWO_MIB = 2 * 1024 * 1024


MODELS_PATH = "/v1/models"
# What the gateway offers: the models the agents are configured with (the product's
# facts) and their near relatives, with the release time of each as "created".
MODELS = [
    ("gpt-5.6-sol", "openai", 1779148800),
    ("gpt-5.6", "openai", 1778544000),
    ("gpt-5.6-mini", "openai", 1778544000),
    ("gpt-5.5", "openai", 1771891200),
    ("gpt-5.5-codex", "openai", 1772496000),
    ("gpt-5.5-mini", "openai", 1771891200),
    ("claude-opus-4-7", "anthropic", 1780358400),
    ("claude-opus-4-6", "anthropic", 1775001600),
    ("claude-sonnet-4-6", "anthropic", 1775001600),
    ("claude-sonnet-4-5", "anthropic", 1759190400),
    ("claude-opus-4-5", "anthropic", 1764028800),
    ("claude-haiku-4-5", "anthropic", 1760572800),
]


def model_list():
    return {"object": "list",
            "data": [{"id": name, "object": "model", "created": created, "owned_by": owner}
                     for name, owner, created in MODELS]}


def auth_error(message):
    return {"error": {"message": message, "type": "authentication_error",
                      "code": "invalid_api_key"}}


def shown_key(key):
    return key[:4] + "…" + key[-4:] if len(key) > 8 else "(" + str(len(key)) + " chars)"


def demo_account():
    """What a customer a few weeks into a paid month sees."""
    expires = (datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(days=23)).replace(
        hour=21, minute=0, second=0, microsecond=0)
    return {
        "ok": True,
        "name": "Анна Смирнова",
        "status": "active",
        "quota": 120,
        "quota_used": 41.35,
        "available": 78.65,
        "unlimited": False,
        "expires_at": expires.strftime("%Y-%m-%dT%H:%M:%SZ"),
        "message": "",
    }

def warning_account(kind):
    """FULL_REPLY changed into an account that needs the owner's attention."""
    now = datetime.datetime.now(datetime.timezone.utc)
    stamp = lambda t: t.strftime("%Y-%m-%dT%H:%M:%SZ")
    account = dict(FULL_REPLY, **WARNING_ACCOUNTS[kind])
    if kind in ("soon", "crowded"):  # two whole days and an hour left
        account["expires_at"] = stamp(now + datetime.timedelta(days=2, hours=1))
    if kind == "expired":
        account["expires_at"] = stamp(now - datetime.timedelta(days=1))
    return account


WARNING_ACCOUNTS = {
    "low": {"available": 1.2, "quota_used": 48.8},
    "usedup": {"available": 0, "quota_used": 50, "status": "quota_exhausted"},
    "nolimitlow": {"quota": 0, "unlimited": True, "available": 1.5},
    "soon": {},
    # The most text the card can hold: words for both figures, a long account name.
    "crowded": {"quota": 0, "unlimited": True,
                "name": "ООО «Северо-Западные облачные вычислительные технологии»"},
    "crowdedlow": {"quota": 0, "unlimited": True, "available": 1.5,
                   "name": "ООО «Северо-Западные облачные вычислительные технологии»"},
    "expired": {},
}

log_lock = threading.Lock()
request_log = {}  # tag -> list of requests
ports = {}
ca_der = b""
dev_keys = set()
sequence_steps = {}  # (tag, sequence) -> how many of its answers were given
record_path = None  # --record: one JSON line per model request
update_signer = None  # gateway_updates.Signer, made at start
update_files = None  # --update-files: the folder of real setups the "release" scenarios serve


def record_request(entry):
    if not record_path:
        return
    with log_lock, open(record_path, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def json_bytes(value):
    return json.dumps(value, ensure_ascii=False).encode("utf-8")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "tovi-test-gateway"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()

    def reply(self, code, body, content_type="application/json", headers=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def redirect(self, location, code=302):
        self.reply(code, b"", "text/plain", [("Location", location)])

    def do_GET(self):
        target = self.path
        proxied = not target.startswith("/")  # absolute form: we are asked as a proxy
        host = self.headers.get("Host", "")
        scheme = "https" if self.server.secure else "http"
        if proxied:
            parsed = urllib.parse.urlsplit(target)
            scheme, host = parsed.scheme, parsed.netloc
            target = parsed.path + ("?" + parsed.query if parsed.query else "")

        if target.startswith("/_log/"):
            with log_lock:
                entries = list(request_log.get(target[len("/_log/"):], []))
            return self.reply(200, json_bytes(entries))
        if target == "/_ca.der":
            return self.reply(200, ca_der, "application/octet-stream")
        if target == "/_update_key" and update_signer:
            return self.reply(200, update_signer.public_key.encode("ascii"), "text/plain")
        if target == STATUS_PATH:
            return self.dev_status()
        if target.partition("?")[0] == MODELS_PATH:
            return self.dev_models()

        parts = target.split("/")
        endpoint = next((e for e in (STATUS_PATH, MODELS_PATH, UPDATE_PATH, UPDATE_FILE)
                         if target.endswith(e)), None)
        if len(parts) < 3 or not endpoint:
            return self.reply(404, json_bytes({"message": "нет такого пути"}))
        tag, scenario = parts[1], urllib.parse.unquote(parts[2])
        with log_lock:
            request_log.setdefault(tag, []).append({
                "server": self.server.name,
                "proxied": bool(proxied),
                "host": host,
                "path": target,
                "headers": {k: v for k, v in self.headers.items()},
            })
        self.scenario(scenario, tag, scheme, host, endpoint)

    def dev_status(self):
        auth = self.headers.get("Authorization", "")
        key = auth[len("Bearer "):] if auth.startswith("Bearer ") else ""
        accepted = key in dev_keys
        print(f"dev gateway: GET {STATUS_PATH} key {shown_key(key)} -> "
              f"{200 if accepted else 401}", flush=True)
        if accepted:
            return self.reply(200, json_bytes(demo_account()))
        return self.reply(401, json_bytes({"ok": False}))

    def test_models(self, accepted):
        """The list for a key sent as a bearer token, or as x-api-key with anthropic-version;
        with accepted ("models:KEY") only for that key."""
        auth = self.headers.get("Authorization", "")
        key = auth[len("Bearer "):] if auth.startswith("Bearer ") else self.headers.get("x-api-key", "")
        if self.headers.get("x-api-key") and not self.headers.get("anthropic-version", "").strip():
            return self.reply(400, json_bytes(auth_error("нет заголовка anthropic-version")))
        if not key or (accepted and key != accepted):
            return self.reply(401, json_bytes(auth_error("ключ доступа не найден или отключён")))
        return self.reply(200, json_bytes(model_list()))

    def dev_key(self):
        """The key in either of the two forms the agents send it in: (key, form, error)."""
        auth = self.headers.get("Authorization", "")
        bearer = auth[len("Bearer "):] if auth.startswith("Bearer ") else None
        api_key = self.headers.get("x-api-key")
        versioned = bool(self.headers.get("anthropic-version", "").strip())
        if bearer is not None:
            key, form = bearer, "Bearer"
        elif api_key is not None:
            key, form = api_key, "x-api-key"
        else:
            key, form = "", "no key"
        if form == "x-api-key" and not versioned:
            error = "нет заголовка anthropic-version"
        elif not key:
            error = "нет ключа доступа"
        elif key not in dev_keys:
            error = "ключ доступа не найден или отключён"
        else:
            error = None
        return key, form, error

    def dev_models(self):
        """The list for a key in either of the two forms the agents send it in."""
        key, form, error = self.dev_key()
        print(f"dev gateway: GET {MODELS_PATH} {form} {shown_key(key)} -> "
              f"{401 if error else 200}", flush=True)
        if error:
            return self.reply(401, json_bytes(auth_error(error)))
        return self.reply(200, json_bytes(model_list()))

    def request_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline().strip():
                        pass  # trailers up to the empty line
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length") or 0))

    def do_POST(self):
        path = self.path.partition("?")[0]  # Claude Code adds "?beta=true"
        body = self.request_body()
        if path not in gateway_replies.INTERFACES:
            # A root of the window tests' form (http://localhost:PORT/<tag>/<scenario>):
            # agents the Client connected there ask below it.
            below = "/" + path.split("/", 3)[-1] if path.count("/") >= 3 else path
            path = below if below in gateway_replies.INTERFACES else path
        if path not in gateway_replies.INTERFACES:
            return self.reply(404, json_bytes({"message": "нет такого пути"}))
        self.dev_model_reply(path, body)

    def dev_model_reply(self, path, body):
        """A short answer, plain or as a stream as the request asks, for an accepted key;
        every request is recorded with the key headers it carried and the model it named."""
        answer, error_form = gateway_replies.INTERFACES[path]
        key, form, error = self.dev_key()
        try:
            request = json.loads(body)
        except ValueError:
            request = None
        model = request.get("model") if isinstance(request, dict) else None
        stream = isinstance(request, dict) and request.get("stream") is True
        code = 401 if error else 200
        if not error and not (isinstance(model, str) and model):
            code, error = 400, "в запросе нет модели"
        record_request({
            "method": "POST", "path": path, "form": form,
            "authorization": self.headers.get("Authorization"),
            "x-api-key": self.headers.get("x-api-key"),
            "model": model, "stream": stream, "status": code,
        })
        print(f"dev gateway: POST {path} {form} {shown_key(key)} model {model} "
              f"{'stream' if stream else 'plain'} -> {code}", flush=True)
        if error:
            kind = "authentication_error" if code == 401 else "invalid_request_error"
            if error_form == "anthropic":
                failure = {"type": "error", "error": {"type": kind, "message": error}}
            else:
                failure = {"error": {"message": error, "type": kind,
                                     "code": "invalid_api_key" if code == 401 else None}}
            return self.reply(code, json_bytes(failure))
        content_type, reply = answer(model, stream)
        return self.reply(code, reply, content_type,
                          [("Cache-Control", "no-cache")] if stream else ())

    def update_scenario(self, name, arg, tag, endpoint):
        """update:VERSION,SIZE[,FAULT] serves signed information about a setup of SIZE
        bytes at this gateway's HTTPS port; file:SIZE[,FAULT] serves that setup. FAULT:
        badsig, otherkey, http (the address), flip (one byte of the file), big, break,
        norange, stall (gateway_updates.send_file)."""
        # The development gateway offers no update: `make run` keeps the Client it installed.
        if not update_signer:
            return self.reply(404, json_bytes({"message": "обновлений нет"}))
        fields = arg.split(",")
        if name == "release" and endpoint == UPDATE_PATH and update_files:
            # release:FILE,VERSION[,FAULT]: a real setup from --update-files.
            file, version, fault = fields[0], fields[1], (fields[2:] or [""])[0]
            with open(os.path.join(update_files, os.path.basename(file)), "rb") as f:
                data = f.read()
            file_scenario = f"releasefile:{file},{fault}"
            where = (f"http://localhost:{ports['http']}" if fault == "http"
                     else f"https://localhost:{ports['https']}")
            url = f"{where}/{tag}/{urllib.parse.quote(file_scenario)}{UPDATE_FILE}"
            return self.reply(200, gateway_updates.signed_offer(update_signer, version, url, data,
                                                                fault))
        if name == "releasefile" and endpoint == UPDATE_FILE and update_files:
            file, fault = fields[0], (fields[1:] or [""])[0]
            with open(os.path.join(update_files, os.path.basename(file)), "rb") as f:
                data = bytearray(f.read())
            if fault == "flip":
                data[len(data) // 2] ^= 1
            with log_lock:
                tries = sequence_steps.get((tag, "file"), 0)
                sequence_steps[(tag, "file")] = tries + 1
            return gateway_updates.send_file(self, bytes(data), fault, tries == 0)
        if name == "update" and endpoint == UPDATE_PATH:
            version, size, fault = fields[0], int(fields[1]), (fields[2:] or [""])[0]
            file_scenario = f"file:{size},{fault}" if fault else f"file:{size}"
            where = (f"http://localhost:{ports['http']}" if fault == "http"
                     else f"https://localhost:{ports['https']}")
            url = f"{where}/{tag}/{urllib.parse.quote(file_scenario)}{UPDATE_FILE}"
            data = gateway_updates.file_bytes(size)
            return self.reply(200, gateway_updates.signed_offer(update_signer, version, url, data,
                                                                fault))
        if name == "file" and endpoint == UPDATE_FILE:
            size, fault = int(fields[0]), (fields[1:] or [""])[0]
            data = bytearray(gateway_updates.file_bytes(size))
            if fault == "flip":
                data[size // 2] ^= 1
            with log_lock:
                tries = sequence_steps.get((tag, "file"), 0)
                sequence_steps[(tag, "file")] = tries + 1
            return gateway_updates.send_file(self, bytes(data), fault, tries == 0)
        return self.reply(404, json_bytes({"message": "нет такого пути"}))

    def scenario(self, name, tag, scheme, host, endpoint=STATUS_PATH):
        here = "/" + tag
        name, _, arg = name.partition(":")
        if name in ("update", "file", "release", "releasefile"):
            return self.update_scenario(name, arg, tag, endpoint)
        if name == "models":  # the list for a key sent in either form, else the OpenAI-style 401
            return self.test_models(arg)
        if name == "refuse":  # 401 (or the code before ",") with the message after it
            code, _, text = arg.partition(",") if "," in arg else ("401", "", arg)
            return self.reply(int(code), json_bytes(auth_error(text or "ключ доступа не найден")))
        if name == "full":  # a working gateway: the account, and the models list for any key
            if endpoint == MODELS_PATH:
                return self.test_models("")
            return self.reply(200, json_bytes(FULL_REPLY))
        if name in WARNING_ACCOUNTS:  # accounts the Client must warn about
            return self.reply(200, json_bytes(warning_account(name)))
        if name == "endsin":  # the full account, valid for arg more seconds
            ends = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(
                seconds=int(arg))
            return self.reply(200, json_bytes(dict(
                FULL_REPLY, expires_at=ends.strftime("%Y-%m-%dT%H:%M:%SZ"))))
        if name == "seq":  # the scenarios of arg ("|" between them) in turn, the last repeating
            steps = arg.split("|")
            with log_lock:
                step = sequence_steps.get((tag, arg), 0)
                sequence_steps[(tag, arg)] = step + 1
            return self.scenario(steps[min(step, len(steps) - 1)], tag, scheme, host, endpoint)
        if name == "notok":
            return self.reply(200, json_bytes({"ok": False}))
        if name == "empty":  # any status with an empty object
            return self.reply(int(arg or 401), b"{}")
        if name == "message":  # any status with a message
            code, _, text = arg.partition(",")
            return self.reply(int(code), json_bytes({"ok": False, "message": text}))
        if name == "html":
            return self.reply(int(arg or 401), b"<html><body>Unauthorized</body></html>",
                              "text/html")
        if name == "huge":  # a valid object, but more than 2 MiB of it
            pad = "x" * (TWO_MIB + 1024)
            return self.reply(200, json_bytes({"ok": True, "pad": pad}))
        if name == "justfits":  # a whole object in the first 2 MiB, white space after
            body = json_bytes(FULL_REPLY)
            return self.reply(200, body + b" " * (TWO_MIB + 4096 - len(body)))
        if name == "cases":
            return self.reply(200, json_bytes({"OK": True, "NAME": "Регистр", "Quota_Used": 2.5,
                                               "Expires_At": "2031-01-01T00:00:00Z"}))
        if name == "nulls":
            return self.reply(200, json_bytes({"ok": True, "name": None, "quota": None,
                                               "unlimited": None, "expires_at": None,
                                               "message": None}))
        if name == "quoted":
            return self.reply(200, b'{"ok":true,"quota":"10"}')
        if name == "hang":  # the headers never come
            time.sleep(float(arg or 30))
            self.close_connection = True
            return
        if name == "dripheaders":  # the header block arrives one byte at a time
            try:
                self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Drip: ")
                self.wfile.flush()
                for _ in range(60):
                    time.sleep(0.5)
                    self.wfile.write(b"x")
                    self.wfile.flush()
            except OSError:
                pass
            self.close_connection = True
            return
        if name in ("stall", "trickle"):  # headers, part of the body, then silence or a drip
            body = json_bytes(FULL_REPLY)
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[:5])
            self.wfile.flush()
            deadline = time.monotonic() + 30
            for b in body[5:]:
                if time.monotonic() > deadline:
                    break
                time.sleep(30 if name == "stall" else 0.5)
                try:
                    self.wfile.write(bytes([b]))
                    self.wfile.flush()
                except OSError:
                    break
            self.close_connection = True
            return
        # Redirects; the final hop is "full" (for the models list "models") under the same tag.
        final = here + ("/full" if endpoint == STATUS_PATH else "/models") + endpoint
        if name == "hop":  # to another host name (arg), same scheme and port
            port = host.rpartition(":")[2] if ":" in host else ""
            return self.redirect(f"{scheme}://{arg}{':' + port if port else ''}{final}")
        if name == "relative":
            return self.redirect(final, int(arg or 302))
        if name == "down":  # from https to plain http on localhost
            return self.redirect(f"http://localhost:{ports['http']}{final}")
        if name == "chain":  # arg redirects in a row, then the full reply
            left = int(arg)
            if left <= 0:
                return self.reply(200, json_bytes(FULL_REPLY))
            return self.redirect(f"{here}/chain:{left - 1}{STATUS_PATH}", 301)
        if name == "nolocation":
            return self.reply(302, json_bytes({"ok": True}))
        return self.reply(404, json_bytes({"message": "неизвестный сценарий " + name}))


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, name, tls=None):
        super().__init__(address, Handler)
        self.name = name
        self.secure = tls is not None
        if tls:
            # The handshake runs in the request's thread, not in the accepting one.
            self.socket = tls.wrap_socket(self.socket, server_side=True,
                                          do_handshake_on_connect=False)

    def handle_error(self, request, client_address):
        pass  # refused handshakes and clients that hang up are part of the tests


class Server6(Server):
    address_family = socket.AF_INET6


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_certificates(folder):
    """A test CA with a certificate for localhost, and a self-signed one; kept once made."""
    os.makedirs(folder, exist_ok=True)
    p = lambda name: os.path.join(folder, name)
    if all(os.path.exists(p(n)) for n in ("ca.pem", "leaf.pem", "leaf.key", "self.pem",
                                            "self.key")):
        return p
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650",
            "-keyout", p("ca.key"), "-out", p("ca.tmp"), "-subj", "/CN=tovi.hub test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", p("leaf.key"),
            "-out", p("leaf.csr"), "-subj", "/CN=localhost")
    with open(p("leaf.ext"), "w") as f:
        f.write("subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n"
                "basicConstraints=CA:FALSE\n")
    openssl("x509", "-req", "-in", p("leaf.csr"), "-CA", p("ca.tmp"), "-CAkey", p("ca.key"),
            "-set_serial", str(int(time.time())), "-days", "3650", "-extfile", p("leaf.ext"),
            "-out", p("leaf.pem"))
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650",
            "-keyout", p("self.key"), "-out", p("self.pem"), "-subj", "/CN=localhost",
            "-addext", "subjectAltName=DNS:localhost")
    os.replace(p("ca.tmp"), p("ca.pem"))
    return p


def tls_context(cert, key):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    return ctx


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def run_test_mode(args):
    global ca_der, update_signer, update_files
    update_files = args.update_files
    p = make_certificates(args.certs or args.state)
    update_signer = gateway_updates.Signer(args.certs or args.state)
    with open(p("ca.pem")) as f:
        ca_der = ssl.PEM_cert_to_DER_cert(f.read())

    # One port for both loopback addresses: "another host" is 127.0.0.2.
    for _ in range(50):
        first = Server(("127.0.0.1", 0), "http")
        try:
            second = Server(("127.0.0.2", first.server_address[1]), "http-other")
            break
        except OSError:
            first.server_close()
    else:
        sys.exit("dev_gateway: no free port for both loopback addresses")
    https = Server(("127.0.0.1", 0), "https", tls_context(p("leaf.pem"), p("leaf.key")))
    self_signed = Server(("127.0.0.1", 0), "https-self-signed",
                         tls_context(p("self.pem"), p("self.key")))
    ports.update(http=first.server_address[1], https=https.server_address[1],
                 self_signed=self_signed.server_address[1])
    for s in (first, second, https, self_signed):
        serve(s)

    write_ports(args.state, f"TOVI_GATEWAY_HTTP={ports['http']}\n"
                f"TOVI_GATEWAY_HTTPS={ports['https']}\n"
                f"TOVI_GATEWAY_SELF_SIGNED={ports['self_signed']}\n")
    threading.Event().wait()


def write_ports(state, text):
    ready = os.path.join(state, "ports")
    with open(ready + ".tmp", "w") as f:
        f.write(text)
    os.replace(ready + ".tmp", ready)


def run_dev_mode(args):
    global record_path
    dev_keys.update(args.key or ["tovi-dev-key-0001"])
    record_path = args.record
    try:
        server = Server(("127.0.0.1", args.port), "http")
    except OSError as e:
        sys.exit(f"dev gateway: cannot listen on port {args.port}: {e.strerror}")
    port = server.server_address[1]
    try:
        # "localhost" may lead a client to ::1 first.
        serve(Server6(("::1", port), "http-ipv6"))
    except OSError:
        pass  # no IPv6 loopback here: 127.0.0.1 alone
    print(f"dev gateway on http://localhost:{port}; accepted keys: "
          + ", ".join(sorted(dev_keys)), flush=True)
    if args.state:
        write_ports(args.state, f"TOVI_GATEWAY_HTTP={port}\n")
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--dev", action="store_true")
    mode.add_argument("--test", action="store_true")
    parser.add_argument("--port", type=int, default=8787)
    parser.add_argument("--key", action="append")
    parser.add_argument("--state")
    parser.add_argument("--certs")
    parser.add_argument("--record")
    parser.add_argument("--update-files")
    args = parser.parse_args()
    if args.test:
        if not args.state:
            parser.error("--test needs --state")
        run_test_mode(args)
    else:
        run_dev_mode(args)


if __name__ == "__main__":
    main()
