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
// Every file below `dir`, as paths relative to `folder` (walked by hand: Debian's node has no
// recursive readdir).
function filesBelow(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const full = path.join(dir, e.name);
    if (e.isDirectory()) return filesBelow(full);
    return e.isFile() ? [path.relative(folder, full)] : [];
  });
}
const names = filesBelow(folder).sort();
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
