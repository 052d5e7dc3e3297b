#!/usr/bin/env python3
"""Signed executables: the Client and the setup are built, signed with a throwaway CA's
code-signing certificate and timestamped by a local timestamp server, into a build folder of
their own; then checked the way Windows checks them (with the throwaway CA as the only trust
anchor), the Client the setup carries included, and a copy with one byte changed must fail.

    check_signing.py SOURCE_DIR BUILD_DIR [unittest arguments]

BUILD_DIR is kept between runs, so a later run compiles only what changed (and the compiler
cache, when there is one, serves the rest)."""

import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import unittest

SOURCE = ""
BUILD = ""
PASSWORD = "throwaway-signing-password"
PRODUCT_NAME = "tovi.hub"
CLIENT = "tovi.hub.exe"
SETUP = "tovi.hub-Установка.exe"
UNSIGNED_NOTE = "built unsigned"
RT_RCDATA = 10


def run(args, env=None, cwd=None, check=True):
    result = subprocess.run(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(args)} failed ({result.returncode}):\n{result.stdout}")
    return result


def openssl(folder, *args):
    run(["openssl", *args], cwd=folder)


def make_pki(folder):
    """A throwaway CA, a code-signing certificate and a timestamping certificate issued by it,
    the signer in both forms the build takes (PKCS#12, PEM chain with an encrypted key)."""
    os.makedirs(folder, exist_ok=True)
    openssl(folder, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key",
            "-out", "ca.pem", "-days", "2", "-subj", "/CN=tovi.hub throwaway test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, serial, usage in (("signer", "2", "codeSigning"),
                                ("tsa", "3", "critical,timeStamping")):
        ext = os.path.join(folder, name + ".ext")
        with open(ext, "w") as f:
            f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                    f"extendedKeyUsage={usage}\n")
        openssl(folder, "req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key",
                "-out", name + ".csr", "-subj", f"/CN=tovi.hub throwaway {name}")
        openssl(folder, "x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-set_serial", serial, "-days", "2", "-out", name + ".pem", "-extfile", ext)
    openssl(folder, "pkcs12", "-export", "-inkey", "signer.key", "-in", "signer.pem",
            "-certfile", "ca.pem", "-out", "signer.p12", "-passout", "pass:" + PASSWORD)
    openssl(folder, "pkey", "-in", "signer.key", "-aes256", "-passout", "pass:" + PASSWORD,
            "-out", "signer-encrypted.key")
    with open(os.path.join(folder, "chain.pem"), "w") as out:
        for name in ("signer.pem", "ca.pem"):
            with open(os.path.join(folder, name)) as f:
                out.write(f.read())
    with open(os.path.join(folder, "tsa.cnf"), "w") as f:
        f.write("[ tsa ]\ndefault_tsa = tsa_config\n[ tsa_config ]\n"
                f"serial = {folder}/tsa.serial\ncrypto_device = builtin\n"
                f"signer_cert = {folder}/tsa.pem\ncerts = {folder}/ca.pem\n"
                f"signer_key = {folder}/tsa.key\nsigner_digest = sha256\n"
                "default_policy = 1.2.3.4.1\nother_policies = 1.2.3.4.5\n"
                "digests = sha256, sha384, sha512\naccuracy = secs:1\nordering = yes\n"
                "tsa_name = yes\ness_cert_id_chain = no\ness_cert_id_alg = sha256\n")
    with open(os.path.join(folder, "tsa.serial"), "w") as f:
        f.write("01\n")


class TimestampServer:
    """An RFC 3161 timestamp server on a loopback port, answering with `openssl ts -reply`:
    the signing build needs one, and a real one needs the network."""

    def __init__(self, pki):
        lock = threading.Lock()
        self.requests = 0
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                with lock, tempfile.TemporaryDirectory() as tmp:
                    server.requests += 1
                    with open(os.path.join(tmp, "q.tsq"), "wb") as f:
                        f.write(query)
                    answer = subprocess.run(
                        ["openssl", "ts", "-reply", "-config", os.path.join(pki, "tsa.cnf"),
                         "-queryfile", "q.tsq", "-out", "r.tsr"], cwd=tmp, capture_output=True)
                    reply = b""
                    if answer.returncode == 0:
                        with open(os.path.join(tmp, "r.tsr"), "rb") as f:
                            reply = f.read()
                if not reply:
                    self.send_error(500)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(reply)))
                self.end_headers()
                self.wfile.write(reply)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def pe_sections(data):
    """(virtual address, virtual size, file offset) of each section, and the resource
    directory's RVA, of a 64-bit PE image."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", "not a PE image"
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    assert struct.unpack_from("<H", data, optional)[0] == 0x20B, "not a 64-bit image"
    resource_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]
    sections = []
    for i in range(count):
        at = optional + optional_size + 40 * i
        vsize, va, _, raw = struct.unpack_from("<IIII", data, at + 8)
        sections.append((va, vsize, raw))
    return sections, resource_rva


def resource(data, type_id, name):
    """The bytes of the resource `name` (case-insensitive, as Windows looks it up) of the
    given type, first language, read from the image's resource directory."""
    sections, root_rva = pe_sections(data)

    def offset(rva):
        for va, vsize, raw in sections:
            if va <= rva < va + vsize:
                return raw + rva - va
        raise AssertionError(f"RVA {rva:#x} is in no section")

    root = offset(root_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, root + directory + 12)
        for i in range(named + numbered):
            key, target = struct.unpack_from("<II", data, root + directory + 16 + 8 * i)
            if key & 0x80000000:
                at = root + (key & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, at)[0]
                key = data[at + 2:at + 2 + 2 * length].decode("utf-16-le").upper()
            yield key, target

    def child(directory, key):
        for k, target in entries(directory):
            if k == key:
                return target
        raise AssertionError(f"no resource entry {key!r}")

    by_name = child(child(0, type_id) & 0x7FFFFFFF, name.upper()) & 0x7FFFFFFF
    _, language = next(entries(by_name))
    rva, size = struct.unpack_from("<II", data, root + language)
    return data[offset(rva):offset(rva) + size]


def verify(path, pki):
    return run(["osslsigncode", "verify", "-CAfile", os.path.join(pki, "ca.pem"),
                "-TSA-CAfile", os.path.join(pki, "ca.pem"), "-in", path], check=False)


def configure_args(folder, **settings):
    """The Windows build's configuration; every signing and release setting given, as the cache
    keeps them."""
    args = ["cmake", "-S", SOURCE, "-B", folder, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
            f"-DCMAKE_TOOLCHAIN_FILE={SOURCE}/cmake/mingw-w64-x86_64.cmake"]
    ccache = shutil.which("ccache")
    if ccache:
        args += [f"-DCMAKE_C_COMPILER_LAUNCHER={ccache}", f"-DCMAKE_CXX_COMPILER_LAUNCHER={ccache}"]
    for name in ("PKCS12", "CERTS", "KEY", "TIMESTAMP_URL"):
        args.append(f"-DTOVI_SIGN_{name}={settings.get(name.lower(), '')}")
    args.append(f"-DTOVI_SETUP_URL={settings.get('setup_url', '')}")
    args.append(f"-DTOVI_RELEASE={'ON' if settings.get('release') else 'OFF'}")
    return args


class SignedBuild(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pki = os.path.join(BUILD, "throwaway-pki")
        shutil.rmtree(cls.pki, ignore_errors=True)
        make_pki(cls.pki)
        cls.tsa = TimestampServer(cls.pki)
        cls.work = tempfile.TemporaryDirectory()
        try:
            # A new certificate (and the server's new port) links and signs both again.
            run(configure_args(BUILD, pkcs12=os.path.join(cls.pki, "signer.p12"),
                               timestamp_url=cls.tsa.url))
            env = dict(os.environ, TOVI_SIGN_PASSWORD=PASSWORD)
            run(["cmake", "--build", BUILD, "-j", str(os.cpu_count() or 2),
                 "--target", "tovi_installer"], env=env)
        finally:
            cls.tsa.stop()
        cls.bin = os.path.join(BUILD, "bin")
        cls.files = {CLIENT: os.path.join(cls.bin, CLIENT), SETUP: os.path.join(cls.bin, SETUP)}
        with open(cls.files[SETUP], "rb") as f:
            embedded = resource(f.read(), RT_RCDATA, CLIENT)
        cls.files["the Client inside the setup"] = os.path.join(cls.work.name, "embedded.exe")
        with open(cls.files["the Client inside the setup"], "wb") as f:
            f.write(embedded)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def unsigned_copy(self, path, name):
        copy = os.path.join(self.work.name, name)
        if os.path.exists(copy):
            os.remove(copy)
        run(["osslsigncode", "remove-signature", "-in", path, "-out", copy])
        return copy

    def test_signed_and_timestamped(self):
        self.assertGreater(self.tsa.requests, 0, "the timestamp server was never asked")
        for label, path in self.files.items():
            with self.subTest(label):
                result = verify(path, self.pki)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertRegex(result.stdout, r"Message digest algorithm\s*:\s*SHA256")
                self.assertRegex(result.stdout, rf"Text description\s*:\s*{PRODUCT_NAME}\n")
                self.assertRegex(result.stdout, r"URL description\s*:\s*https://")
                self.assertRegex(result.stdout, r"Timestamp Server Signature verification\s*:\s*ok")
                self.assertIn("/CN=tovi.hub throwaway signer", result.stdout)

    def test_setup_carries_the_signed_client(self):
        # The installed Client and its uninstaller are byte copies of these two.
        with open(self.files[CLIENT], "rb") as a, open(self.files["the Client inside the setup"], "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_changed_byte_fails(self):
        for label, path in self.files.items():
            with open(path, "rb") as f:
                data = bytearray(f.read())
            pe = struct.unpack_from("<I", data, 0x3C)[0]
            for where, at in (("in the code", len(data) // 2), ("in the header's time stamp", pe + 8)):
                with self.subTest(file=label, byte=where):
                    changed = bytearray(data)
                    changed[at] ^= 0x01
                    copy = os.path.join(self.work.name, "changed.exe")
                    with open(copy, "wb") as f:
                        f.write(changed)
                    result = verify(copy, self.pki)
                    self.assertNotEqual(result.returncode, 0, result.stdout)

    def test_sizes(self):
        print()
        for name in (CLIENT, SETUP):
            unsigned = self.unsigned_copy(self.files[name], "unsigned.exe")
            print(f"{name}: {os.path.getsize(unsigned)} bytes unsigned, "
                  f"{os.path.getsize(self.files[name])} bytes signed")
            self.assertNotEqual(verify(unsigned, self.pki).returncode, 0)

    def test_signing_forms(self):
        pki = self.pki
        pem = ["--certs", os.path.join(pki, "chain.pem"), "--key", os.path.join(pki, "signer-encrypted.key")]
        p12 = ["--pkcs12", os.path.join(pki, "signer.p12")]
        cases = [
            # label, credentials, password (None: not in the environment), signed
            ("PEM chain and encrypted key", pem, PASSWORD, True),
            ("PKCS#12", p12, PASSWORD, True),
            ("PKCS#12, wrong password", p12, "wrong", False),
            ("PEM encrypted key, no password", pem, None, False),
        ]
        for label, credentials, password, signed in cases:
            with self.subTest(label):
                exe = self.unsigned_copy(self.files[CLIENT], "form.exe")
                env = dict(os.environ)
                env.pop("TOVI_SIGN_PASSWORD", None)
                if password is not None:
                    env["TOVI_SIGN_PASSWORD"] = password
                result = run([os.path.join(SOURCE, "tools", "sign-exe.sh"), *credentials,
                              "--name", PRODUCT_NAME, "--url", "https://example.test", exe],
                             env=env, check=False)
                self.assertNotIn(PASSWORD, result.stdout)
                if signed:
                    self.assertEqual(result.returncode, 0, result.stdout)
                    self.assertEqual(verify(exe, pki).returncode, 0)
                else:
                    self.assertNotEqual(result.returncode, 0)
                    # No unsigned file is left behind looking finished.
                    self.assertFalse(os.path.exists(exe))
                    self.assertFalse(os.path.exists(exe + ".signing"))


class SigningSettings(unittest.TestCase):
    def test_configurations(self):
        pki = os.path.join(BUILD, "throwaway-pki")
        p12 = os.path.join(pki, "signer.p12")
        chain = os.path.join(pki, "chain.pem")
        url = "https://downloads.example/tovi.hub-setup.exe"
        timestamp = "http://127.0.0.1:9"
        ready = {"release": True, "setup_url": url, "pkcs12": p12, "timestamp_url": timestamp}
        cases = [
            # label, settings, configures, expected text (or texts)
            ("nothing set", {}, True, UNSIGNED_NOTE),
            ("placeholder address, development build", {"timestamp_url": timestamp, "pkcs12": p12}, True,
             "InstallerUrl is a placeholder"),
            ("release ready", ready, True, f"a release build, signed and timestamped, published at {url}"),
            ("release at the placeholder address", dict(ready, setup_url=""), False,
             "TOVI_SETUP_URL is the placeholder https://example.invalid/"),
            ("release at an explicit placeholder address",
             dict(ready, setup_url="https://example.invalid/tovi.hub/1.0.0/tovi.hub-setup.exe"), False,
             "TOVI_SETUP_URL is the placeholder"),
            ("release without a timestamp server", dict(ready, timestamp_url=""), False,
             "no timestamp server: set TOVI_SIGN_TIMESTAMP_URL"),
            ("release unsigned", {"release": True, "setup_url": url}, False, "no code-signing certificate"),
            # Every reason at once, not one per attempt.
            ("release with nothing ready", {"release": True}, False,
             ("TOVI_SETUP_URL is the placeholder", "no code-signing certificate", "no timestamp server")),
            ("PKCS#12 and PEM together", {"pkcs12": p12, "certs": chain}, False, "not both"),
            ("PEM chain without its key", {"certs": chain}, False, "go together"),
            ("missing certificate file", {"pkcs12": os.path.join(pki, "missing.p12")}, False, "no file"),
            ("timestamp without a certificate", {"timestamp_url": "http://127.0.0.1:9"}, False,
             "no certificate"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            if not os.path.exists(p12):
                make_pki(pki)
            for label, settings, configures, text in cases:
                with self.subTest(label):
                    result = run(configure_args(folder, **settings), check=False)
                    self.assertEqual(result.returncode == 0, configures, result.stdout)
                    for part in (text,) if isinstance(text, str) else text:
                        self.assertIn(part, result.stdout)
                    if text == UNSIGNED_NOTE:
                        self.assertEqual(result.stdout.count(UNSIGNED_NOTE), 1, result.stdout)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SOURCE, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(BUILD, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
