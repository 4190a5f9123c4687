#!/usr/bin/env python3
"""The comparison from outside: walks a tree on one thread as the scan does (names beginning
with "." left out) and opens every file with Pillow, which reads the header lazily; prints the
number of files and how many Pillow could read.

    python3 bench/pillowscan.py DIR
"""
import os
import sys
import warnings

from PIL import Image

warnings.simplefilter("ignore")
Image.MAX_IMAGE_PIXELS = None


def walk(folder):
    try:
        entries = sorted(os.scandir(folder), key=lambda e: e.name)
    except OSError:
        return
    subfolders = []
    for entry in entries:
        if entry.name.startswith("."):
            continue
        if entry.is_dir():
            subfolders.append(entry.path)
        elif entry.is_file():
            yield entry.path
    for sub in subfolders:
        yield from walk(sub)


def main():
    files = pictures = 0
    for path in walk(sys.argv[1]):
        files += 1
        try:
            with Image.open(path) as picture:
                picture.size, picture.info.get("dpi")
                pictures += 1
        except Exception:
            pass
    print(f"{files} files, {pictures} pictures")


if __name__ == "__main__":
    main()
