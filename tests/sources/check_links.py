#!/usr/bin/python3
"""Fails, naming each place, where a relative link or image path in README.md
or docs/*.md names a file or folder that does not exist, or a heading that a
Markdown page it names does not have (#anchor, as GitHub makes it).

    check_links.py REPO

Links with a scheme (https:, mailto:) are not checked; text in code blocks and
code spans is not a link. A run that finds no link at all fails too, so that a
parser gone blind cannot pass.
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
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def outside_code(text):
    """Yields (line number, line) for the lines outside fenced code blocks."""
    in_fence = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            in_fence = not in_fence
        elif not in_fence:
            yield number, line


def anchors(page):
    """The anchors of a page's headings, as GitHub makes them."""
    seen = {}
    for _, line in outside_code(page.read_text(encoding="utf-8")):
        match = HEADING.match(line)
        if match:
            slug = re.sub(r"[^\w\- ]", "", match.group(1).lower()).replace(" ", "-")
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            yield slug if count == 0 else f"{slug}-{count}"


def targets(text):
    """Yields (line number, target) for every link and image outside code."""
    for number, line in outside_code(text):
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
            if SCHEME.match(target):
                continue
            checked += 1
            path, _, anchor = target.partition("#")
            linked = page.parent / path if path else page
            where = f"{page.relative_to(repo)}:{number}"
            if not linked.exists():
                broken.append(f"{where}: no such file: {target}")
            elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
                broken.append(f"{where}: no such heading: {target}")
    for line in broken:
        print(line)
    if checked == 0:
        print("check_links: no relative link found; is the parser broken?")
        return 1
    print(f"check_links: {len(broken)} broken of {checked} relative links in {len(pages)} pages")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
