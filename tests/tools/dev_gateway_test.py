#!/usr/bin/env python3
"""The development gateway that `make run` starts: a believable account for its keys,
401 for any other key, and a free port when asked for one."""

import datetime
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

GATEWAY = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "dev_gateway.py")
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

    def status(self, authorization):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/tovihub/status")
        if authorization is not None:
            request.add_header("Authorization", authorization)
        try:
            with urllib.request.urlopen(request, timeout=10) as reply:
                return reply.status, json.loads(reply.read())
        except urllib.error.HTTPError as refused:
            return refused.code, json.loads(refused.read())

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


if __name__ == "__main__":
    unittest.main()
