#!/usr/bin/env python3
"""Reads the built winget manifest set with PyYAML and checks what the package
manager needs: the required fields, their types, one identity across the three
files, and the installer's digest against the built setup. Then it breaks copies
of the set in the ways a generator could and checks that each is caught.

Usage: check_winget_manifest.py MANIFEST_FOLDER SETUP_EXE
"""
import copy
import hashlib
import pathlib
import re
import sys

import yaml

MANIFEST_VERSION = "1.6.0"
# The ReturnResponse names the 1.6.0 schema allows.
RESPONSES = {
    "packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse", "missingDependency",
    "diskFull", "insufficientMemory", "invalidParameter", "noNetwork", "contactSupport",
    "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated", "cancelledByUser",
    "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported", "custom",
}
IDENTIFIER = re.compile(r"^[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}){1,7}$")
SHA256 = re.compile(r"^[A-Fa-f0-9]{64}$")
URL = re.compile(r"^[Hh][Tt][Tt][Pp][Ss]?://.+$")


def load(folder):
    """The three documents by ManifestType, and the installer file's own text."""
    docs, installer_text = {}, ""
    for path in sorted(pathlib.Path(folder).glob("*.yaml")):
        text = path.read_text(encoding="utf-8")
        doc = yaml.safe_load(text)
        docs[doc.get("ManifestType") if isinstance(doc, dict) else path.name] = doc
        if isinstance(doc, dict) and doc.get("ManifestType") == "installer":
            installer_text = text
    return docs, installer_text


def check(docs, installer_text, setup_digest):
    problems = []

    def need(doc, key, kind, where):
        value = doc.get(key) if isinstance(doc, dict) else None
        if not isinstance(value, kind) or isinstance(value, bool) or value in ("", [], {}):
            problems.append(f"{where}: {key} missing or not {kind.__name__}: {value!r}")
            return None
        return value

    if set(docs) != {"version", "installer", "defaultLocale"}:
        return [f"manifest types {sorted(map(str, docs))}"]
    for kind, doc in docs.items():
        if need(doc, "ManifestVersion", str, kind) != MANIFEST_VERSION:
            problems.append(f"{kind}: ManifestVersion is not {MANIFEST_VERSION}")
        identifier = need(doc, "PackageIdentifier", str, kind)
        if identifier and not IDENTIFIER.match(identifier):
            problems.append(f"{kind}: PackageIdentifier {identifier!r}")
        need(doc, "PackageVersion", str, kind)
    for key in ("PackageIdentifier", "PackageVersion"):
        if len({str(doc.get(key)) for doc in docs.values()}) != 1:
            problems.append(f"{key} differs between the files")

    version, installer, locale = docs["version"], docs["installer"], docs["defaultLocale"]
    if need(version, "DefaultLocale", str, "version") != locale.get("PackageLocale"):
        problems.append("DefaultLocale is not the default-locale file's PackageLocale")
    for key in ("PackageLocale", "Publisher", "PackageName", "License", "ShortDescription"):
        need(locale, key, str, "defaultLocale")

    where = "installer"
    for key, expected in (("InstallerType", "exe"), ("Scope", "user"), ("UpgradeBehavior", "install")):
        if need(installer, key, str, where) != expected:
            problems.append(f"{where}: {key} is not {expected}")
    switches = need(installer, "InstallerSwitches", dict, where) or {}
    for key in ("Silent", "SilentWithProgress"):
        need(switches, key, str, f"{where} InstallerSwitches")
    codes = need(installer, "ExpectedReturnCodes", list, where) or []
    seen = set()
    for entry in codes:
        code = need(entry, "InstallerReturnCode", int, f"{where} ExpectedReturnCodes")
        response = need(entry, "ReturnResponse", str, f"{where} ExpectedReturnCodes")
        if code == 0 or code in seen:
            problems.append(f"{where}: return code {code!r} is zero or repeated")
        seen.add(code)
        if response is not None and response not in RESPONSES:
            problems.append(f"{where}: ReturnResponse {response!r}")
    product_code = need(installer, "ProductCode", str, where)
    entries = need(installer, "AppsAndFeaturesEntries", list, where) or [{}]
    entry = entries[0]
    for key in ("DisplayName", "Publisher", "DisplayVersion", "ProductCode"):
        need(entry, key, str, f"{where} AppsAndFeaturesEntries")
    if entry.get("ProductCode") != product_code:
        problems.append("the Apps & Features product code is not the installer's")
    if entry.get("DisplayVersion") != installer.get("PackageVersion"):
        problems.append("the Apps & Features version is not the package version")
    if entry.get("Publisher") != locale.get("Publisher"):
        problems.append("the Apps & Features publisher is not the package's")
    installers = need(installer, "Installers", list, where) or [{}]
    for item in installers:
        need(item, "Architecture", str, f"{where} Installers")
        url = need(item, "InstallerUrl", str, f"{where} Installers")
        if url and not URL.match(url):
            problems.append(f"{where}: InstallerUrl {url!r}")
        digest = need(item, "InstallerSha256", str, f"{where} Installers")
        if digest and not SHA256.match(digest):
            problems.append(f"{where}: InstallerSha256 {digest!r} is no SHA-256")
        elif digest and digest.upper() != setup_digest:
            problems.append(f"{where}: InstallerSha256 {digest} is not the built setup's {setup_digest}")
        # Quoted in the file: a digest of digits only must stay text for every reader.
        if digest and f'InstallerSha256: "{digest}"' not in installer_text:
            problems.append(f"{where}: InstallerSha256 is not quoted")
    return problems


def broken_copies(docs, text):
    """Faults a generator could make, each a (name, docs, installer text) to be caught."""
    def changed(name, change):
        broken = copy.deepcopy(docs)
        change(broken)
        return name, broken, text

    digest = docs["installer"]["Installers"][0]["InstallerSha256"]
    yield changed("another file's digest",
                  lambda d: d["installer"]["Installers"][0].update(InstallerSha256="0" * 64))
    yield "an unquoted digest", docs, text.replace(f'"{digest}"', digest)
    yield changed("version read as a number", lambda d: d["version"].update(PackageVersion=2.1))
    yield changed("no silent switch", lambda d: d["installer"]["InstallerSwitches"].pop("Silent"))
    yield changed("machine scope", lambda d: d["installer"].update(Scope="machine"))
    yield changed("a code as text",
                  lambda d: d["installer"]["ExpectedReturnCodes"][0].update(InstallerReturnCode="3"))
    yield changed("an unknown response",
                  lambda d: d["installer"]["ExpectedReturnCodes"][0].update(ReturnResponse="clientRunning"))
    yield changed("another product code",
                  lambda d: d["installer"]["AppsAndFeaturesEntries"][0].update(ProductCode="x"))
    yield changed("no license", lambda d: d["defaultLocale"].pop("License"))
    yield changed("another identifier", lambda d: d["defaultLocale"].update(PackageIdentifier="a.b"))
    yield changed("older schema", lambda d: d["version"].update(ManifestVersion="1.5.0"))


def main():
    folder, setup = sys.argv[1], pathlib.Path(sys.argv[2])
    setup_digest = hashlib.sha256(setup.read_bytes()).hexdigest().upper()
    docs, text = load(folder)
    problems = check(docs, text, setup_digest)
    for problem in problems:
        print("manifest:", problem)
    if problems:
        return 1
    missed = [name for name, broken, broken_text in broken_copies(docs, text)
              if not check(broken, broken_text, setup_digest)]
    for name in missed:
        print("check missed:", name)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
