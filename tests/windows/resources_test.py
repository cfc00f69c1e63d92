#!/usr/bin/env python3
"""The cross-built programs' resources read back from the files: the
version Explorer shows (from project()), the icon, and the manifest.

    resources_test.py VERSION LICENSE ICON kestrune.exe kestrune-levels.exe
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources  # noqa: E402

ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SETTINGS_2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"

version, license_path, icon_path, *programs = sys.argv[1:]
with open(license_path, encoding="utf-8") as license_file:
    copyright_line = next(line.strip() for line in license_file if line.startswith("Copyright "))
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def setting(manifest, namespace, name):
    found = manifest.find(f"{ASM_V3}application/{ASM_V3}windowsSettings/{namespace}{name}")
    return None if found is None else found.text.strip()


for program in programs:
    name = os.path.basename(program)
    if not os.path.isfile(program):
        failures.append(f"{name}: not built ({program})")
        continue
    pe = pe_resources.PeFile(program)

    info = pe_resources.version_info(pe)
    expected = {
        "fixed FileVersion": f"{version}.0",
        "fixed ProductVersion": f"{version}.0",
        "string table": "040904B0",
        "FileVersion": version,
        "ProductVersion": version,
        "ProductName": "Kestrune",
        "CompanyName": "Kestrune developers",
        "LegalCopyright": copyright_line,
        "OriginalFilename": name,
        "InternalName": name.removesuffix(".exe"),
    }
    for key, value in expected.items():
        check(info.get(key) == value, f"{name}: version resource {key} is {info.get(key)!r}, expected {value!r}")
    check(re.fullmatch(r"Kestrune: \S.*", info.get("FileDescription", "")),
          f"{name}: FileDescription {info.get('FileDescription')!r}")

    check(pe_resources.icon_images(pe) == pe_resources.ico_file_images(icon_path),
          f"{name}: its icon is not {icon_path}")

    manifests = pe.of_type(pe_resources.RT_MANIFEST)
    check(list(manifests) == [1], f"{name}: manifests {list(manifests)}, expected the one numbered 1")
    if 1 not in manifests:
        continue
    manifest = ElementTree.fromstring(manifests[1])
    level = manifest.find(f".//{ASM_V3}requestedExecutionLevel")
    check(level is not None and level.get("level") == "asInvoker", f"{name}: not asInvoker")
    if name == "kestrune-levels.exe":
        check(setting(manifest, SETTINGS_2016, "longPathAware") == "true", f"{name}: not long-path aware")
        # Its text never passes through the ANSI code page (W functions and
        # CP_UTF8 throughout), so it asks for none.
        check(setting(manifest, SETTINGS_2019, "activeCodePage") is None, f"{name}: asks for an active code page")

for failure in failures:
    print(f"FAIL: {failure}")
if not failures:
    print(f"resources: {', '.join(os.path.basename(p) for p in programs)} carry version {version}, the icon, a manifest")
sys.exit(1 if failures else 0)
