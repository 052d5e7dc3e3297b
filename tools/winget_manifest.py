#!/usr/bin/env python3
"""Writes the Windows Package Manager's manifest set (version, installer and
default-locale files) for the setup executable this build made.

The names, the version, the uninstall key and the exit codes are read from the
C++ headers that the setup itself is compiled from (the version from the build
settings the build generated), so the manifest cannot drift from what the setup
writes and returns.
"""
import argparse
import hashlib
import json
import pathlib
import re
import sys

MANIFEST_VERSION = "1.6.0"
LOCALE = "ru-RU"
SHORT_DESCRIPTION = ("Подключает ИИ-агентов для программирования (Codex CLI, Claude Code и других) "
                     "к шлюзу tovi.hub по личному ключу.")
LICENSE = "Проприетарная"

# What each failing exit code means to the package manager (its ReturnResponse
# names). A code the setup gains without an entry here stops the build.
RETURN_RESPONSES = {
    "kSetupCancelled": "cancelledByUser",
    "kSetupBadArgument": "invalidParameter",
    "kSetupClientRunning": "packageInUse",
    "kSetupWriteFailed": "contactSupport",
}


def constant(source, name):
    """The value of a string constant of the header (adjacent literals joined)."""
    found = re.search(r"\b" + name + r"(?:\[\])?\s*=\s*((?:L?\"(?:[^\"\\]|\\.)*\"\s*)+);", source)
    if not found:
        sys.exit(f"winget_manifest: {name} not found")
    parts = re.findall(r"L?\"((?:[^\"\\]|\\.)*)\"", found.group(1))
    return "".join(re.sub(r"\\(.)", r"\1", part) for part in parts)


def exit_codes(source):
    codes = {name: int(value) for name, value in re.findall(r"\b(kSetup\w+)\s*=\s*(\d+);", source)}
    if codes.get("kSetupDone") != 0:
        sys.exit("winget_manifest: kSetupDone = 0 not found")
    del codes["kSetupDone"]
    missing = sorted(set(codes) - set(RETURN_RESPONSES))
    if missing:
        sys.exit("winget_manifest: no ReturnResponse for " + ", ".join(missing))
    return sorted((value, RETURN_RESPONSES[name]) for name, value in codes.items())


def text(value):
    # A double-quoted YAML scalar: JSON's string syntax is a subset of it, and a
    # quoted digest or version can never be read as a number.
    return json.dumps(value, ensure_ascii=False)


def header(identifier, version):
    return [f"PackageIdentifier: {text(identifier)}", f"PackageVersion: {text(version)}"]


def footer(manifest_type):
    return [f"ManifestType: {manifest_type}", f"ManifestVersion: {MANIFEST_VERSION}", ""]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--setup", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--url", required=True)
    parser.add_argument("--product-header", required=True, type=pathlib.Path)
    parser.add_argument("--codes-header", required=True, type=pathlib.Path)
    parser.add_argument("--settings-header", required=True, type=pathlib.Path)
    args = parser.parse_args()

    product = args.product_header.read_text(encoding="utf-8")
    codes = args.codes_header.read_text(encoding="utf-8")
    name = constant(product, "kProductName")
    # The setup's DisplayVersion is the Client's version (product.h).
    version = constant(args.settings_header.read_text(encoding="utf-8"), "kClientVersion")
    # The uninstall key's own name is what the system's list calls the product code.
    product_code = constant(product, "kUninstallKey").rsplit("\\", 1)[-1]
    silent = constant(codes, "kSilentSwitch")
    digest = hashlib.sha256(args.setup.read_bytes()).hexdigest().upper()
    identifier = name

    version_file = header(identifier, version) + [f"DefaultLocale: {LOCALE}"] + footer("version")
    installer_file = header(identifier, version) + [
        "InstallerType: exe",
        "Scope: user",
        "InstallModes:",
        "  - interactive",
        "  - silent",
        "  - silentWithProgress",
        "InstallerSwitches:",
        f"  Silent: {text(silent)}",
        f"  SilentWithProgress: {text(silent)}",
        "UpgradeBehavior: install",
        "ExpectedReturnCodes:",
    ]
    for value, response in exit_codes(codes):
        installer_file += [f"  - InstallerReturnCode: {value}", f"    ReturnResponse: {response}"]
    installer_file += [
        f"ProductCode: {text(product_code)}",
        "AppsAndFeaturesEntries:",
        f"  - DisplayName: {text(name)}",
        f"    Publisher: {text(name)}",
        f"    DisplayVersion: {text(version)}",
        f"    ProductCode: {text(product_code)}",
        "Installers:",
        "  - Architecture: x64",
        f"    InstallerUrl: {text(args.url)}",
        f"    InstallerSha256: {text(digest)}",
    ] + footer("installer")
    locale_file = header(identifier, version) + [
        f"PackageLocale: {LOCALE}",
        f"Publisher: {text(name)}",
        f"PackageName: {text(name)}",
        f"License: {text(LICENSE)}",
        f"ShortDescription: {text(SHORT_DESCRIPTION)}",
    ] + footer("defaultLocale")

    args.out.mkdir(parents=True, exist_ok=True)
    for suffix, lines in ((".yaml", version_file), (".installer.yaml", installer_file),
                          (f".locale.{LOCALE}.yaml", locale_file)):
        (args.out / (identifier + suffix)).write_text("\n".join(lines), encoding="utf-8")


if __name__ == "__main__":
    main()
