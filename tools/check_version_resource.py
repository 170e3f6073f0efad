"""Reads the version resource of a Windows file from its PE bytes and checks it
against the project: the fixed file and product versions and the FileVersion
and ProductVersion strings are VERSION, the file description names the
bitness of the file's machine type, the product name is swingkit, the
original file name is the file's own and the copyright is LICENSE's.

Usage: check_version_resource.py FILE VERSION LICENSE
"""

import os
import struct
import sys

RT_VERSION = 16
MACHINES = {0x014C: "32-bit", 0x8664: "64-bit"}


class PeFile:
    def __init__(self, data):
        self.data = data
        (pe,) = struct.unpack_from("<I", data, 0x3C)
        if data[pe : pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        header = struct.unpack_from("<HHIIIHH", data, pe + 4)
        self.machine, sections, optional_size = header[0], header[1], header[5]
        optional = pe + 24
        (magic,) = struct.unpack_from("<H", data, optional)
        directories = optional + (96 if magic == 0x10B else 112)
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
        self.sections = []
        self.section_names = []
        table = optional + optional_size
        for k in range(sections):
            self.section_names.append(data[table + 40 * k : table + 40 * k + 8].rstrip(b"\0"))
            virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * k + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"address {rva:#x} lies in no section")

    def version_block(self):
        """The bytes of the first RT_VERSION resource."""
        if self.resource_rva == 0:
            raise ValueError("no resource directory")
        base = self.offset(self.resource_rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for k in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * k)
                yield key, target

        for key, target in entries(0):
            if key == RT_VERSION:
                node = target
                while node & 0x80000000:  # a subdirectory: by name, then by language
                    node = next(entries(node & 0x7FFFFFFF))[1]
                rva, size = struct.unpack_from("<II", self.data, base + node)
                start = self.offset(rva)
                return self.data[start : start + size]
        raise ValueError("no version resource")


def align4(offset):
    return (offset + 3) & ~3


def read_node(block, start):
    """(key, value bytes, children's start, end) of the VS_VERSIONINFO-style node at start."""
    length, value_length, kind = struct.unpack_from("<HHH", block, start)
    end = start + length
    key_end = start + 6
    while block[key_end : key_end + 2] != b"\0\0":
        key_end += 2
    key = block[start + 6 : key_end].decode("utf-16-le")
    value_start = align4(key_end + 2)
    value_bytes = value_length * 2 if kind == 1 else value_length  # text values count in WCHARs
    value_end = value_start + value_bytes
    return key, block[value_start:value_end], align4(value_end), end


def children(block, start, end):
    while start < end:
        node = read_node(block, start)
        yield node
        start = align4(node[3])


def version_info(block):
    key, fixed, start, end = read_node(block, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError(f"the version resource starts with {key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIIIII", fixed)
    if signature != 0xFEEF04BD:
        raise ValueError("the fixed file information has no signature")

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    strings = {}
    for name, _, table_start, table_end in children(block, start, end):
        if name == "StringFileInfo":
            for _, _, string_start, string_end in children(block, table_start, table_end):
                for key, value, _, _ in children(block, string_start, string_end):
                    strings[key] = value.decode("utf-16-le").rstrip("\0")
    return dotted(file_ms, file_ls), dotted(product_ms, product_ls), strings


def main():
    path, version, license_path = sys.argv[1:4]
    with open(path, "rb") as file:
        pe = PeFile(file.read())
    with open(license_path, encoding="utf-8") as file:
        copyright = next(line.strip() for line in file if line.startswith("Copyright "))
    file_version, product_version, strings = version_info(pe.version_block())
    bitness = MACHINES.get(pe.machine, f"machine {pe.machine:#x}")
    want = {
        "fixed file version": (file_version, version + ".0"),
        "fixed product version": (product_version, version + ".0"),
        "FileVersion": (strings.get("FileVersion"), version),
        "ProductVersion": (strings.get("ProductVersion"), version),
        "ProductName": (strings.get("ProductName"), "swingkit"),
        "OriginalFilename": (strings.get("OriginalFilename"), os.path.basename(path)),
        "LegalCopyright": (strings.get("LegalCopyright"), copyright),
    }
    faults = [f"{name} is {got!r}, not {expected!r}"
              for name, (got, expected) in want.items() if got != expected]
    description = strings.get("FileDescription", "")
    other = "64-bit" if bitness == "32-bit" else "32-bit"
    if bitness not in description or other in description:
        faults.append(f"FileDescription {description!r} does not say {bitness}, the file's")
    if faults:
        sys.exit(f"{path}: " + "; ".join(faults))
    print(f"{path}: {file_version}, {description!r}, {strings}")


if __name__ == "__main__":
    main()
