"""Reads the resources of a Windows program (a PE32+ file): the version
resource, the manifest and the icon, as Explorer and the loader see them."""
import struct

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


class PeFile:
    def __init__(self, path):
        with open(path, "rb") as file:
            self.data = file.read()
        data = self.data
        if data[:2] != b"MZ":
            raise ValueError(f"{path}: not a Windows program")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: no PE header")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise ValueError(f"{path}: not a 64-bit program")
        # The third data directory of a PE32+ header: the resources.
        self.resource_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]
        self.sections = []
        table = optional + optional_size
        for index in range(sections):
            size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + index * 40 + 8)
            self.sections.append((rva, max(size, raw_size), raw_offset))
        self.resources = {}
        if self.resource_rva:
            self._walk(self._offset(self.resource_rva), ())

    def _offset(self, rva):
        for start, size, raw_offset in self.sections:
            if start <= rva < start + size:
                return raw_offset + rva - start
        raise ValueError(f"address {rva:#x} is in no section")

    def _name(self, field):
        if field & 0x80000000:
            at = self._offset(self.resource_rva) + (field & 0x7FFFFFFF)
            length = struct.unpack_from("<H", self.data, at)[0]
            return self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        return field

    def _walk(self, directory, path):
        named, numbered = struct.unpack_from("<12xHH", self.data, directory)
        base = self._offset(self.resource_rva)
        for index in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, directory + 16 + index * 8)
            key = path + (self._name(name),)
            if target & 0x80000000:
                self._walk(base + (target & 0x7FFFFFFF), key)
            else:
                rva, size = struct.unpack_from("<II", self.data, base + target)
                at = self._offset(rva)
                self.resources[key] = self.data[at:at + size]

    def of_type(self, kind):
        """{name: bytes} of every resource of this type, any language."""
        return {key[1]: value for key, value in self.resources.items() if key[0] == kind}


def _version_node(data, at):
    """One node of a VS_VERSIONINFO tree: (key, value, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    cursor = (key_end + 2 + 3) & ~3
    if kind == 1:  # text, counted in characters with the final zero
        value = data[cursor:cursor + 2 * value_length].decode("utf-16-le").rstrip("\0")
        cursor += 2 * value_length
    else:
        value = data[cursor:cursor + value_length]
        cursor += value_length
    children = []
    cursor = (cursor + 3) & ~3
    while cursor < end:
        child = _version_node(data, cursor)
        children.append(child[:3])
        cursor = (child[3] + 3) & ~3
    return key, value, children, end


def version_info(pe):
    """The fixed file and product versions as dotted text, and the strings
    of the first string table, in one dict."""
    versions = pe.of_type(RT_VERSION)
    if not versions:
        return {}
    key, fixed, children, _ = _version_node(next(iter(versions.values())), 0)
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed, 0)[0] != 0xFEEF04BD:
        raise ValueError("malformed version resource")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", fixed, 8)
    dotted = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    info = {"fixed FileVersion": dotted(file_ms, file_ls), "fixed ProductVersion": dotted(product_ms, product_ls)}
    for child_key, _, tables in children:
        if child_key == "StringFileInfo" and tables:
            info["string table"] = tables[0][0]
            info.update({name: value for name, value, _ in tables[0][2]})
    return info


def icon_images(pe):
    """The images of the first icon group, in the group's order."""
    groups = pe.of_type(RT_GROUP_ICON)
    icons = pe.of_type(RT_ICON)
    group = groups[min(groups, key=str)]
    count = struct.unpack_from("<H", group, 4)[0]
    return [icons[struct.unpack_from("<H", group, 6 + 14 * index + 12)[0]] for index in range(count)]


def ico_file_images(path):
    with open(path, "rb") as file:
        data = file.read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for index in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * index + 8)
        images.append(data[offset:offset + size])
    return images
