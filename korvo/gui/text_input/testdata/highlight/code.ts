/* A block comment
   over two lines */
import { readFile } from "node:fs/promises";

export async function load(path: string): Promise<number> {
  const text = await readFile(path, "utf8"); // a line comment
  const total = `${text.length} bytes, "quoted" \u00e9`;
  return text.split("\n").length + 0x1f;
}
