#!/usr/bin/env python3
"""The development gateway that `make run` starts: a believable account and models list
for its keys, 401 for any other key, and a free port when asked for one."""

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
        cls.gateway = subprocess.Popen(
            [sys.executable, GATEWAY, "--dev", "--port", "0", "--key", KEY, "--state",
             cls.state.name], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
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


def models_of_the_product():
    """The models the agents are configured with, as the product's facts name them."""
    with open(PRODUCT_FACTS, encoding="utf-8") as f:
        facts = f.read()
    gateway = re.search(r'kGatewayModel = "([^"]+)"', facts).group(1)
    claude = re.search(r"kClaudeDesktopModels = \{([^}]*)\}", facts).group(1)
    return {gateway, *re.findall(r'"([^"]+)"', claude)}


if __name__ == "__main__":
    unittest.main()
