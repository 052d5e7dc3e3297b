#!/usr/bin/env python3
"""The updater end to end, under Wine.

Usage: check_update.py SOURCE_DIR BUILD_DIR

Makes a throwaway code-signing CA and certificate (as the signing check does), a second,
unrelated code-signing certificate, and a throwaway P-256 key that signs the update
information. Builds the setup twice in BUILD_DIR, both with that key as
TOVI_UPDATE_PUBLIC_KEY and signed with the certificate: this version from SOURCE_DIR in
BUILD_DIR itself, and 2.2.0 from a copy of it whose project() names that version
(BUILD_DIR/e2e/src, built in its build/windows). Both stand as deep below their sources
as the Windows build does, so the compiler cache serves all three; they are kept between
runs, so a later run compiles only what changed. Then it runs tests/system/update_journey.cpp against the test gateway, which
offers, through its "release" scenarios, new.exe (2.2.0), other.exe (2.2.0 signed with
the other certificate) and old.exe (this version again).
"""

import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))

import check_signing  # noqa: E402  (the throwaway PKI)
import gateway_updates  # noqa: E402

NEW_VERSION = "2.2.0"
SETUP = "tovi.hub-Установка.exe"


def run(args, **kwargs):
    print("+", " ".join(args), flush=True)
    subprocess.run(args, check=True, **kwargs)


def other_certificate(folder):
    """A self-signed code-signing certificate of somebody else, as PKCS#12."""
    p = lambda name: os.path.join(folder, name)
    run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", p("other.key"),
         "-out", p("other.pem"), "-days", "2", "-subj", "/CN=Somebody else's signer",
         "-addext", "keyUsage=critical,digitalSignature",
         "-addext", "extendedKeyUsage=codeSigning"], stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    run(["openssl", "pkcs12", "-export", "-inkey", p("other.key"), "-in", p("other.pem"),
         "-out", p("other.p12"), "-passout", "pass:" + check_signing.PASSWORD])
    return p("other.p12")


def copy_tree(source, target):
    """source into target, leaving files whose content is the same untouched."""
    for root, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not (root == source and d in ("build", ".git"))]
        rel = os.path.relpath(root, source)
        os.makedirs(os.path.join(target, rel), exist_ok=True)
        for name in files:
            src, dst = os.path.join(root, name), os.path.join(target, rel, name)
            with open(src, "rb") as f:
                data = f.read()
            if os.path.exists(dst):
                with open(dst, "rb") as f:
                    if f.read() == data:
                        continue
            shutil.copy2(src, dst)


def with_version(source_copy, version):
    path = os.path.join(source_copy, "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    changed = re.sub(r"project\(tovihub VERSION [0-9.]+", f"project(tovihub VERSION {version}", text, 1)
    if changed != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(changed)


def build(source, folder, key, pkcs12, targets):
    args = ["cmake", "-S", source, "-B", folder, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
            f"-DCMAKE_TOOLCHAIN_FILE={source}/cmake/mingw-w64-x86_64.cmake",
            f"-DCMAKE_CROSSCOMPILING_EMULATOR={source}/tools/wine-exec.sh",
            f"-DTOVI_UPDATE_PUBLIC_KEY={key}", f"-DTOVI_SIGN_PKCS12={pkcs12}"]
    ccache = shutil.which("ccache")
    if ccache:
        args += [f"-DCMAKE_C_COMPILER_LAUNCHER={ccache}", f"-DCMAKE_CXX_COMPILER_LAUNCHER={ccache}"]
    run(args, stdout=subprocess.DEVNULL)
    env = dict(os.environ, TOVI_SIGN_PASSWORD=check_signing.PASSWORD)
    run(["cmake", "--build", folder, "-j", str(min(os.cpu_count() or 2, 2)), "--target", *targets],
        env=env, stdout=subprocess.DEVNULL)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, old = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = os.path.join(old, "e2e")
    pki, keys, files = (os.path.join(work, n) for n in ("pki", "keys", "files"))
    shutil.rmtree(pki, ignore_errors=True)
    check_signing.make_pki(pki)  # two days' validity: made afresh each run
    other = other_certificate(pki)
    signer = gateway_updates.Signer(keys)
    pkcs12 = os.path.join(pki, "signer.p12")

    build(source, old, signer.public_key, pkcs12, ["tovi_installer", "tovi_standin", "update_journey"])
    newer_source = os.path.join(work, "src")
    copy_tree(source, newer_source)
    with_version(newer_source, NEW_VERSION)
    new = os.path.join(newer_source, "build", "windows")
    build(newer_source, new, signer.public_key, pkcs12, ["tovi_installer"])

    os.makedirs(files, exist_ok=True)
    shutil.copy(os.path.join(new, "bin", SETUP), os.path.join(files, "new.exe"))
    shutil.copy(os.path.join(old, "bin", SETUP), os.path.join(files, "old.exe"))
    unsigned = os.path.join(files, "unsigned.exe")
    for path in (unsigned, os.path.join(files, "other.exe")):
        if os.path.exists(path):
            os.remove(path)
    run(["osslsigncode", "remove-signature", "-in", os.path.join(files, "new.exe"), "-out", unsigned],
        stdout=subprocess.DEVNULL)
    run(["osslsigncode", "sign", "-pkcs12", other, "-pass", check_signing.PASSWORD, "-h", "sha256",
         "-in", unsigned, "-out", os.path.join(files, "other.exe")], stdout=subprocess.DEVNULL)

    tools = os.path.join(source, "tools")
    prefix = os.path.join(work, "wineprefix")
    env = dict(os.environ, TOVI_GATEWAY_CERTS=keys, TOVI_UPDATE_FILES=files,
               TOVI_UPDATE_OLD_SETUP=windows_path(os.path.join(old, "bin", SETUP)),
               TOVI_WINE_HANGS=os.path.join(work, "wine-hangs.log"))
    program = os.path.join(old, "tests", "system", "update_journey.exe")
    result = subprocess.run([os.path.join(tools, "wine-session.sh"), prefix,
                             os.path.join(tools, "with-test-gateway.sh"),
                             os.path.join(tools, "wine-exec.sh"), program], env=env, cwd=work)
    sys.exit(result.returncode)


if __name__ == "__main__":
    main()
