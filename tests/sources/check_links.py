#!/usr/bin/python3
"""Fails, naming each place, where a relative link or image path in README.md
or docs/*.md names a file or folder that does not exist.

    check_links.py REPO

Links with a scheme (https:, mailto:) and links to an anchor of the same page
are not checked; text in code blocks and code spans is not a link. A run that
finds no link at all fails too, so that a parser gone blind cannot pass.
"""
import pathlib
import re
import sys

FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+).*?\1")
INLINE = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s*\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
HTML_SRC = re.compile(r"<(?:img|a)\s[^>]*?(?:src|href)=\"([^\"]+)\"")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def targets(text):
    """Yields (line number, target) for every link and image outside code."""
    in_fence = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        line = CODE_SPAN.sub("", line)
        for pattern in (INLINE, REFERENCE, HTML_SRC):
            for match in pattern.finditer(line):
                yield number, match.group(1)


def main():
    repo = pathlib.Path(sys.argv[1]).resolve()
    pages = [repo / "README.md"] + sorted((repo / "docs").glob("*.md"))
    checked = 0
    broken = []
    for page in pages:
        if not page.is_file():
            broken.append(f"{page.relative_to(repo)}: the page itself is missing")
            continue
        for number, target in targets(page.read_text(encoding="utf-8")):
            if SCHEME.match(target) or target.startswith("#"):
                continue
            checked += 1
            path = target.split("#", 1)[0].split("?", 1)[0]
            if not (page.parent / path).exists():
                broken.append(f"{page.relative_to(repo)}:{number}: no such file: {target}")
    for line in broken:
        print(line)
    if checked == 0:
        print("check_links: no relative link found; is the parser broken?")
        return 1
    print(f"check_links: {len(broken)} broken of {checked} relative links in {len(pages)} pages")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
