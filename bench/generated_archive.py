"""Writes a generated-code archive like a large project's: 5,000 files in 60 folders, about
117 MB unpacked, every file deflated, a third of them incompressible (random bytes), the rest
code-like text. The same archive for the same seed. Usage: generated_archive.py <out.zip>"""
import random
import sys
import zipfile

FILES = 5000
FOLDERS = 60
UNPACKED = 117_000_000
WORDS = ["public", "function", "return", "$this", "->", "array", "string", "int", "if", "else",
         "foreach", "new", "class", "use", "namespace", "null", "true", "false", "=>", "(", ")",
         "{", "}", ";", "private", "static", "const", "self::", "$value", "$key"]


def text(rng, size):
    lines, length = [], 0
    while length < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 12)))
        line += " // %d\n" % rng.randint(0, 10**6)
        lines.append(line)
        length += len(line)
    return "".join(lines).encode()[:size]


def main(path):
    rng = random.Random(2024)
    weights = [rng.lognormvariate(0, 1) for _ in range(FILES)]
    scale = UNPACKED / sum(weights)
    folders = [f"src/module_{i // 10}/part_{i}" for i in range(FOLDERS)]
    total = 0
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for i, weight in enumerate(weights):
            size = max(1, int(weight * scale))
            data = rng.randbytes(size) if i % 3 == 0 else text(rng, size)
            info = zipfile.ZipInfo(f"{folders[i % FOLDERS]}/file_{i}.php", (2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)
            total += size
    print(f"{path}: {FILES} files in {FOLDERS} folders, {total / 1e6:.1f} MB unpacked",
          file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1])
