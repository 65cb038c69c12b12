#!/usr/bin/env python3
"""Writes the page's key table (keys.html) from the README's section "Keys".

    keys_page.py README.md OUT.html

The keys are written down once, in the README; the page links to this copy.
"""
import html
import re
import sys


def inline(text):
    out = html.escape(text, quote=False)
    out = re.sub(r"`([^`]+)`", r"<code>\1</code>", out)
    return re.sub(r"\*\*([^*]+)\*\*", r"<strong>\1</strong>", out)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: keys_page.py README.md OUT.html")
    with open(sys.argv[1], encoding="utf-8") as f:
        readme = f.read()
    found = re.search(r"^## Keys\n(.*?)^## ", readme, flags=re.M | re.S)
    if not found:
        sys.exit("keys_page.py: no section 'Keys' in " + sys.argv[1])
    lines = found.group(1).strip().split("\n")
    body = []
    rows = []
    bullets = []

    paragraph = []

    def end_paragraph():
        if paragraph:
            # What the developers' files say is not the player's business.
            sentences = re.split(r"(?<=\.) ", " ".join(paragraph))
            text = " ".join(x for x in sentences if "`src/" not in x)
            if text:
                body.append(f"<p>{inline(text)}</p>")
            paragraph.clear()

    def flush():
        if rows:
            head, *rest = rows
            body.append("<table>\n<tr>" + "".join(f"<th scope=\"col\">{inline(c)}</th>" for c in head) + "</tr>")
            for row in rest:
                body.append("<tr>" + "".join(f"<td>{inline(c)}</td>" for c in row) + "</tr>")
            body.append("</table>")
            rows.clear()
        if bullets:
            # The desktop's command line means nothing in a browser.
            items = [b for b in bullets if not re.search(r"`mirkholme\b", b)]
            # Nor do its settings: the page plays with every setting at its default.
            items = [re.sub(r";? `\w+ = \w+` in the settings[^.]*", "", b) for b in items]
            body.append("<ul>\n" + "\n".join(f"<li>{inline(b)}</li>" for b in items) + "\n</ul>")
            bullets.clear()

    for line in lines:
        if line.startswith("|") or line.startswith("- "):
            end_paragraph()
        if line.startswith("|"):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if not all(re.fullmatch(r":?-+:?", c) for c in cells):
                rows.append(cells)
        elif line.startswith("- "):
            bullets.append(line[2:])
        elif line.startswith("  ") and bullets:
            bullets[-1] += " " + line.strip()
        elif line.startswith("### "):
            end_paragraph()
            flush()
            body.append(f"<h2>{inline(line[4:])}</h2>")
        elif line.strip():
            if rows or bullets:
                flush()
            paragraph.append(line.strip())
        else:
            end_paragraph()
    end_paragraph()
    flush()
    page = f"""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Mirkholme: the keys</title>
<style>
  body {{ margin: 16px auto; max-width: 60em; padding: 0 12px; background: #111; color: #ddd; font: 15px/1.5 sans-serif; }}
  table {{ border-collapse: collapse; }}
  th, td {{ border: 1px solid #444; padding: 4px 8px; text-align: left; vertical-align: top; }}
  th {{ background: #222; }}
  code {{ color: #fc6; }}
  a {{ color: #9cf; }}
</style>
</head>
<body>
<h1>Mirkholme: the keys</h1>
<p><a href="./">Back to the game</a></p>
{chr(10).join(body)}
</body>
</html>
"""
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
