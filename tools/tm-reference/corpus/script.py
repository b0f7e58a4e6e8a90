#!/usr/bin/env python3
"""Module docstring with ünïcödé — ✓ 😀."""
from __future__ import annotations

import re
from dataclasses import dataclass, field
from typing import Iterator

PATTERN = re.compile(r"^(?P<key>\w+)=(?P<value>.*)$")


@dataclass(frozen=True)
class Entry:
    key: str
    value: str = ""
    tags: list[str] = field(default_factory=list)

    def render(self) -> str:
        return f"{self.key}={self.value!r:>10} ({len(self.tags)} tags)"


def parse(lines: Iterator[str]) -> dict[str, Entry]:
    result: dict[str, Entry] = {}
    for number, line in enumerate(lines, start=1):
        if not (m := PATTERN.match(line)):
            continue  # skip
        result[m["key"]] = Entry(m["key"], m["value"])
    return result


async def main() -> None:
    data = {"a": 1, "b": [2, 3.5, 1e-3, 0x1F, 0b101], "c": None, "d": True}
    text = b"bytes" + rb"\raw" if data else ''' triple
quoted '''
    lam = lambda x, *args, **kw: x ** 2
    match data:
        case {"a": 1, **rest}:
            print(rest)
        case _:
            pass
    print(parse(iter(["x=1"])), lam(3), text)

if __name__ == "__main__":
    import asyncio
    asyncio.run(main())
