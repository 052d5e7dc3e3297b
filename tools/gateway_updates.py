"""What the local gateway serves for the Client's updater: signed update information
and setup files, with the faults the updater must survive or refuse.

The signing key is a throwaway P-256 key made with openssl in the gateway's folder;
its public half (base64 of the DER SubjectPublicKeyInfo, as the build setting
TOVI_UPDATE_PUBLIC_KEY takes it) is served at /_update_key. The signature is the raw
r || s form the Client verifies."""

import base64
import hashlib
import json
import os
import re
import subprocess


class Signer:
    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        self.key = os.path.join(folder, "update-signing.key")
        if not os.path.exists(self.key):
            tmp = self.key + ".tmp"
            subprocess.run(["openssl", "ecparam", "-name", "prime256v1", "-genkey", "-noout",
                            "-out", tmp], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            os.replace(tmp, self.key)
        der = subprocess.run(["openssl", "ec", "-in", self.key, "-pubout", "-outform", "DER"],
                             check=True, capture_output=True).stdout
        self.public_key = base64.b64encode(der).decode("ascii")

    def sign(self, data):
        der = subprocess.run(["openssl", "dgst", "-sha256", "-sign", self.key], input=data,
                             check=True, capture_output=True).stdout
        return raw_signature(der)


def raw_signature(der):
    """r || s, 32 bytes each, from the DER SEQUENCE of two INTEGERs that openssl writes."""
    assert der[0] == 0x30
    i = 2 if der[1] < 0x80 else 3
    parts = []
    for _ in range(2):
        assert der[i] == 0x02
        length = der[i + 1]
        value = der[i + 2:i + 2 + length].lstrip(b"\0")
        parts.append(value.rjust(32, b"\0"))
        i += 2 + length
    return parts[0] + parts[1]


def envelope(manifest, signature):
    return json.dumps({"manifest": base64.b64encode(manifest).decode("ascii"),
                       "signature": base64.b64encode(signature).decode("ascii")}).encode("utf-8")


def file_bytes(size):
    """A made-up setup of size bytes, the same every time."""
    return bytes((i * 7 + 3) & 0xFF for i in range(size))


def manifest(version, url, data, notes="Тестовое обновление"):
    return json.dumps({"version": version, "url": url, "size": len(data),
                       "sha256": hashlib.sha256(data).hexdigest(), "notes": notes},
                      ensure_ascii=False).encode("utf-8")


def signed_offer(signer, version, url, data, fault=""):
    """The served document; fault: "badsig" (a signature of other bytes), "otherkey"."""
    body = manifest(version, url, data)
    if fault == "badsig":
        signature = signer.sign(body + b" ")
    elif fault == "otherkey":
        signature = bytes(reversed(signer.sign(body)))
    else:
        signature = signer.sign(body)
    return envelope(body, signature)


RANGE = re.compile(r"^bytes=(\d+)-$")


def send_file(handler, data, fault, first_try):
    """The file with Range support. Faults on the first try only: "break" (half of it,
    then the connection closes), "norange" (then the whole file again despite a
    range), "stall" (half, then silence); "big" (more bytes than the manifest says,
    every time)."""
    if fault == "big":
        data = data + b"\x00" * 100
    start = 0
    match = RANGE.match(handler.headers.get("Range", ""))
    if match and not (fault == "norange" and not first_try):
        start = int(match.group(1))
    if start > len(data):
        return handler.reply(416, b"", "text/plain")
    handler.send_response(206 if start else 200)
    handler.send_header("Content-Type", "application/octet-stream")
    handler.send_header("Content-Length", str(len(data) - start))
    if start:
        handler.send_header("Content-Range", f"bytes {start}-{len(data) - 1}/{len(data)}")
    handler.send_header("Connection", "close")
    handler.end_headers()
    handler.close_connection = True
    body = data[start:]
    try:
        if first_try and fault in ("break", "norange", "stall"):
            handler.wfile.write(body[:len(body) // 2])
            handler.wfile.flush()
            if fault == "stall":
                import time
                time.sleep(20)
            return
        handler.wfile.write(body)
    except OSError:
        pass
