// Packs a content folder into one file the page fetches whole: the files one after another, and
// their index (path under the folder, offset, size) as JSON on standard output. The page writes
// each file into the game's file system under /res (web/page/page.js, addContent).
//
// node web/pack-content.mjs FOLDER OUT-FILE > index.json
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

const [folder, out] = process.argv.slice(2);
if (!folder || !out) {
  console.error("usage: node web/pack-content.mjs FOLDER OUT-FILE");
  process.exit(2);
}
const names = readdirSync(folder, { recursive: true, withFileTypes: true })
  .filter((e) => e.isFile())
  .map((e) => path.relative(folder, path.join(e.parentPath ?? e.path, e.name)))
  .sort();
const parts = [];
const index = [];
let offset = 0;
for (const name of names) {
  const bytes = readFileSync(path.join(folder, name));
  index.push([name.split(path.sep).join("/"), offset, bytes.length]);
  parts.push(bytes);
  offset += bytes.length;
}
writeFileSync(out, Buffer.concat(parts));
process.stdout.write(JSON.stringify(index));
