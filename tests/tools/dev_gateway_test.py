#!/usr/bin/env python3
"""The development gateway that `make run` starts: a believable account and models list
for its keys, 401 for any other key, and a free port when asked for one; and the short
model replies the real agents are run against, each request recorded."""

import datetime
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
GATEWAY = os.path.join(ROOT, "tools", "dev_gateway.py")
PRODUCT_FACTS = os.path.join(ROOT, "src", "core", "base", "product_facts.h")
KEY = "tovi-demo-key-2025"


class DevGatewayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.state = tempfile.TemporaryDirectory()
        cls.record = os.path.join(cls.state.name, "requests.jsonl")
        cls.gateway = subprocess.Popen(
            [sys.executable, GATEWAY, "--dev", "--port", "0", "--key", KEY, "--state",
             cls.state.name, "--record", cls.record], stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL)
        ports = os.path.join(cls.state.name, "ports")
        deadline = time.monotonic() + 30
        while not os.path.exists(ports):
            if cls.gateway.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the development gateway did not start")
            time.sleep(0.05)
        with open(ports) as f:
            cls.port = int(f.read().strip().partition("=")[2])

    @classmethod
    def tearDownClass(cls):
        cls.gateway.kill()
        cls.gateway.wait()
        cls.state.cleanup()

    def get(self, path, headers):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}")
        for name, value in headers.items():
            request.add_header(name, value)
        try:
            with urllib.request.urlopen(request, timeout=10) as reply:
                return reply.status, json.loads(reply.read())
        except urllib.error.HTTPError as refused:
            return refused.code, json.loads(refused.read())

    def status(self, authorization):
        return self.get("/tovihub/status",
                        {} if authorization is None else {"Authorization": authorization})

    def test_accepted_key_gets_a_full_active_account(self):
        code, account = self.status("Bearer " + KEY)
        self.assertEqual(code, 200)
        self.assertIs(account["ok"], True)
        self.assertEqual(account["status"], "active")
        self.assertTrue(account["name"].strip())
        self.assertIs(account["unlimited"], False)
        self.assertGreater(account["quota"], 0)
        self.assertGreater(account["quota_used"], 0)
        self.assertAlmostEqual(account["available"], account["quota"] - account["quota_used"])
        expires = datetime.datetime.strptime(account["expires_at"], "%Y-%m-%dT%H:%M:%SZ").replace(
            tzinfo=datetime.timezone.utc)
        self.assertGreater(expires, datetime.datetime.now(datetime.timezone.utc))

    def test_other_keys_are_refused(self):
        for authorization in ("Bearer tovi-dev-key-0001", "Bearer " + KEY + "x", KEY, "", None):
            with self.subTest(authorization=authorization):
                code, body = self.status(authorization)
                self.assertEqual(code, 401)
                self.assertIs(body["ok"], False)

    def test_accepted_key_gets_the_models_in_either_form(self):
        product_models = models_of_the_product()
        forms = {
            "openai": {"Authorization": "Bearer " + KEY},
            "anthropic": {"x-api-key": KEY, "anthropic-version": "2023-06-01"},
        }
        for form, headers in forms.items():
            with self.subTest(form=form):
                code, listing = self.get("/v1/models", headers)
                self.assertEqual(code, 200)
                self.assertEqual(listing["object"], "list")
                ids = [entry["id"] for entry in listing["data"]]
                self.assertEqual(len(ids), len(set(ids)), ids)
                for entry in listing["data"]:
                    self.assertEqual(entry["object"], "model")
                    self.assertIsInstance(entry["created"], int)
                    self.assertGreater(entry["created"], 1.6e9)
                    self.assertIn(entry["owned_by"], ("openai", "anthropic"))
                self.assertLessEqual(product_models, set(ids))

    def test_models_are_refused_without_an_accepted_key(self):
        cases = [
            ("no key", {}),
            ("another key", {"Authorization": "Bearer tovi-dev-key-0001"}),
            ("the key without Bearer", {"Authorization": KEY}),
            ("an empty Bearer", {"Authorization": "Bearer "}),
            ("x-api-key without anthropic-version", {"x-api-key": KEY}),
            ("x-api-key with an empty anthropic-version",
             {"x-api-key": KEY, "anthropic-version": " "}),
            ("another x-api-key", {"x-api-key": KEY + "x", "anthropic-version": "2023-06-01"}),
            ("anthropic-version alone", {"anthropic-version": "2023-06-01"}),
        ]
        for what, headers in cases:
            with self.subTest(what):
                code, body = self.get("/v1/models", headers)
                self.assertEqual(code, 401)
                self.assertEqual(body["error"]["type"], "authentication_error")
                self.assertTrue(body["error"]["message"].strip())


    def post(self, path, headers, body):
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data,
                                         method="POST")
        request.add_header("Content-Type", "application/json")
        for name, value in headers.items():
            request.add_header(name, value)
        try:
            with urllib.request.urlopen(request, timeout=10) as reply:
                return reply.status, reply.headers.get("Content-Type"), reply.read()
        except urllib.error.HTTPError as refused:
            return refused.code, refused.headers.get("Content-Type"), refused.read()

    def recorded(self, model):
        with open(self.record, encoding="utf-8") as f:
            return [e for e in map(json.loads, f) if e["model"] == model]

    def test_model_replies_in_each_interface_plain_and_streamed(self):
        forms = {
            "Bearer": {"Authorization": "Bearer " + KEY},
            "x-api-key": {"x-api-key": KEY, "anthropic-version": "2023-06-01"},
        }
        for path in INTERFACES:
            for stream in (False, True):
                for form, headers in forms.items():
                    with self.subTest(path=path, stream=stream, form=form):
                        model = f"model-{path}-{stream}-{form}"
                        code, kind, body = self.post(
                            path + ("?beta=true" if path == "/v1/messages" else ""), headers,
                            {"model": model, "stream": stream, "messages": []})
                        self.assertEqual(code, 200, body)
                        self.assertEqual(kind, "text/event-stream" if stream
                                         else "application/json")
                        self.assertEqual(answer_text(path, stream, body), ANSWER)
                        entry, = self.recorded(model)
                        self.assertEqual(entry["path"], path)
                        self.assertEqual(entry["stream"], stream)
                        self.assertEqual(entry["status"], 200)
                        self.assertEqual(entry["form"], form)
                        self.assertEqual(entry["authorization"], headers.get("Authorization"))
                        self.assertEqual(entry["x-api-key"], headers.get("x-api-key"))

    def test_model_replies_are_refused_in_the_interfaces_error_form(self):
        cases = [
            ("no key", {}, {"model": "m"}, 401),
            ("another key", {"Authorization": "Bearer tovi-dev-key-0001"}, {"model": "m"}, 401),
            ("x-api-key without anthropic-version", {"x-api-key": KEY}, {"model": "m"}, 401),
            ("no model", {"Authorization": "Bearer " + KEY}, {"stream": True}, 400),
            ("an empty model", {"Authorization": "Bearer " + KEY}, {"model": ""}, 400),
            ("not JSON", {"Authorization": "Bearer " + KEY}, b"model=m", 400),
        ]
        for path in INTERFACES:
            for what, headers, request, expected in cases:
                with self.subTest(path=path, what=what):
                    code, kind, body = self.post(path, headers, request)
                    self.assertEqual(code, expected)
                    self.assertEqual(kind, "application/json")
                    error = json.loads(body)
                    if path == "/v1/messages":
                        self.assertEqual(error["type"], "error")
                    self.assertTrue(error["error"]["message"].strip())
                    self.assertEqual(error["error"]["type"], "authentication_error"
                                     if expected == 401 else "invalid_request_error")
        refused = self.recorded("m")
        self.assertTrue(refused)
        self.assertTrue(all(e["status"] == 401 for e in refused), refused)

    def test_no_update_is_offered(self):
        # `make run` keeps the Client it installed: the updater finds nothing here.
        for path in ("/tovihub/update", "/tovihub/update/setup.exe"):
            with self.subTest(path=path):
                code, _ = self.get(path, {})
                self.assertEqual(code, 404)

    def test_other_posts_are_not_found(self):
        for path in ("/v1/completions", "/v1/messages/count_tokens", "/tovihub/status"):
            with self.subTest(path=path):
                code, _, _ = self.post(path, {"Authorization": "Bearer " + KEY}, {"model": "m"})
                self.assertEqual(code, 404)


INTERFACES = ("/v1/messages", "/v1/responses", "/v1/chat/completions")
ANSWER = "Hello from tovi.hub"


def events(body):
    """The data of each server-sent event, in order, as (event name or None, data)."""
    found = []
    for block in body.decode("utf-8").split("\n\n"):
        lines = dict(line.split(": ", 1) for line in block.splitlines() if ": " in line)
        if "data" in lines:
            data = lines["data"]
            found.append((lines.get("event"), data if data == "[DONE]" else json.loads(data)))
    return found


def answer_text(path, stream, body):
    """The reply's text as each agent reads it; a stream must also end as the agent waits
    for it to."""
    if not stream:
        reply = json.loads(body)
        if path == "/v1/messages":
            return "".join(b["text"] for b in reply["content"] if b["type"] == "text")
        if path == "/v1/responses":
            assert reply["status"] == "completed", reply
            return "".join(c["text"] for item in reply["output"] for c in item["content"])
        return reply["choices"][0]["message"]["content"]
    found = events(body)
    if path == "/v1/messages":
        assert all(name == data["type"] for name, data in found), found
        assert found[0][0] == "message_start" and found[-1][0] == "message_stop", found
        return "".join(d["delta"]["text"] for n, d in found if n == "content_block_delta")
    if path == "/v1/responses":
        assert all(name == data["type"] for name, data in found), found
        numbers = [data["sequence_number"] for _, data in found]
        assert numbers == sorted(set(numbers)), numbers
        assert found[-1][0] == "response.completed", found
        assert found[-1][1]["response"]["status"] == "completed", found
        return "".join(d["delta"] for n, d in found if n == "response.output_text.delta")
    assert found[-1] == (None, "[DONE]"), found
    chunks = [data for _, data in found[:-1]]
    assert any(c.get("usage") for c in chunks), chunks
    assert any(ch["finish_reason"] == "stop" for c in chunks for ch in c["choices"]), chunks
    return "".join(ch["delta"].get("content") or "" for c in chunks for ch in c["choices"])


def models_of_the_product():
    """The models the agents are configured with, as the product's facts name them."""
    with open(PRODUCT_FACTS, encoding="utf-8") as f:
        facts = f.read()
    gateway = re.search(r'kGatewayModel = "([^"]+)"', facts).group(1)
    claude = re.search(r"kClaudeDesktopModels = \{([^}]*)\}", facts).group(1)
    return {gateway, *re.findall(r'"([^"]+)"', claude)}


if __name__ == "__main__":
    unittest.main()
