"""ZIP archives for the generate tests: Python's zipfile where it can (stored, deflate,
bzip2, LZMA), a writer of our own for what it cannot (Zstandard and XZ data from Debian's
tools, Deflate64 from 7-Zip, raw names, forged fields)."""
import os
import struct
import subprocess
import tempfile
import zipfile
import zlib
from io import BytesIO

STAMP = (2024, 1, 1, 12, 0, 0)


def with_zipfile(files, method=zipfile.ZIP_DEFLATED, **options):
    """files: (name, bytes) pairs; names ending in "/" are directories."""
    buffer = BytesIO()
    with zipfile.ZipFile(buffer, "w", method, **options) as archive:
        for name, data in files:
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = method
            archive.writestr(info, data)
    return buffer.getvalue()


def zstd(data):
    return subprocess.run(["zstd", "-q", "-c", "-19"], input=data, capture_output=True,
                          check=True).stdout


def xz(data):
    return subprocess.run(["xz", "-q", "-c"], input=data, capture_output=True, check=True).stdout


def with_7zip(files, method):
    """An archive that 7-Zip writes (method "Deflate64", "BZip2", ...), of (name, bytes)."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in")
        for name, data in files:
            path = os.path.join(source, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        target = os.path.join(folder, "out.zip")
        subprocess.run(["7zz", "a", "-tzip", f"-mm={method}", target, "."], cwd=source,
                       check=True, capture_output=True)
        with open(target, "rb") as f:
            return f.read()


class Entry:
    """One entry of `build`: raw name bytes, the data, and the fields as they go out."""

    def __init__(self, name, data=b"", method=0, compressed=None, flags=0, extra=b"",
                 crc=None, size=None, zip64=False):
        self.name = name.encode("utf-8") if isinstance(name, str) else name
        self.data = data
        self.method = method
        if compressed is None:
            compressed = {0: data, 93: None, 95: None}.get(method, b"")
            if method == 8:
                compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
                compressed = compressor.compress(data) + compressor.flush()
            elif method == 93:
                compressed = zstd(data)
            elif method == 95:
                compressed = xz(data)
        self.compressed = compressed
        self.flags = flags
        self.extra = extra
        self.crc = zlib.crc32(data) if crc is None else crc
        self.size = len(data) if size is None else size
        self.zip64 = zip64

    def header(self, central, offset):
        extra = self.extra
        marker = 0xFFFFFFFF
        sizes = (marker, marker) if self.zip64 else (len(self.compressed), self.size)
        if self.zip64:
            values = [self.size, len(self.compressed)] + ([offset] if central else [])
            field = struct.pack("<%dQ" % len(values), *values)
            extra = struct.pack("<HH", 1, len(field)) + field + extra
        version = 45 if self.zip64 else 20
        # The time and date are one zero word.
        if central:
            head = struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, 63, version, self.flags,
                               self.method, 0, self.crc, sizes[0], sizes[1], len(self.name),
                               len(extra), 0, 0, 0, 0, marker if self.zip64 else offset)
        else:
            head = struct.pack("<IHHHIIIIHH", 0x04034B50, version, self.flags, self.method, 0,
                               self.crc, sizes[0], sizes[1], len(self.name), len(extra))
        return head + self.name + extra


def build(entries, zip64_end=False, comment=b""):
    out = b""
    directory = b""
    for entry in entries:
        offset = len(out)
        out += entry.header(False, offset) + entry.compressed
        directory += entry.header(True, offset)
    start = len(out)
    out += directory
    count = len(entries)
    if zip64_end:
        record = len(out)
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count,
                           len(directory), start)
        out += struct.pack("<IIQI", 0x07064B50, 0, record, 1)
        return out + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF,
                                 0xFFFFFFFF, len(comment)) + comment
    return out + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(directory),
                             start, len(comment)) + comment


def unicode_path_field(header_name, utf8_name):
    """Info-ZIP's Unicode path field, version 1, for the header's raw name bytes."""
    body = struct.pack("<BI", 1, zlib.crc32(header_name)) + utf8_name.encode("utf-8")
    return struct.pack("<HH", 0x7075, len(body)) + body
