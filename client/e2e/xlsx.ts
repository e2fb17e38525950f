import { inflateRawSync } from 'node:zlib';

// Just enough of a workbook reader to check what an export holds: the zip's central directory,
// deflated parts, shared strings and the first sheet's cells as text.

function zipParts(zip: Buffer): Map<string, Buffer> {
  const parts = new Map<string, Buffer>();
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = zip.readUInt16LE(end + 10);
  let entry = zip.readUInt32LE(end + 16);
  for (let i = 0; i < count; i++) {
    const method = zip.readUInt16LE(entry + 10);
    const size = zip.readUInt32LE(entry + 20);
    const nameLength = zip.readUInt16LE(entry + 28);
    const extraLength = zip.readUInt16LE(entry + 30);
    const commentLength = zip.readUInt16LE(entry + 32);
    const local = zip.readUInt32LE(entry + 42);
    const name = zip.toString('utf8', entry + 46, entry + 46 + nameLength);
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const data = zip.subarray(start, start + size);
    parts.set(name, method === 8 ? inflateRawSync(data) : data);
    entry += 46 + nameLength + extraLength + commentLength;
  }
  return parts;
}

const unescapeXml = (text: string) =>
  text.replace(/&(lt|gt|amp|quot|apos);/g, (_, name: string) => ({ lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" })[name] ?? '');

const textOf = (xml: string) => [...xml.matchAll(/<t[^>]*>([^<]*)<\/t>/g)].map((match) => unescapeXml(match[1])).join('');

export interface SheetCell {
  text: string;
  /** "s" shared text, "str"/"inlineStr" text, "n" (or absent) number, "b" Boolean. */
  type: string;
}

/** The first sheet's rows, each a list of cells by column (gaps filled with empty cells). */
export function readSheet(workbook: Buffer): SheetCell[][] {
  const parts = zipParts(workbook);
  const shared = [...(parts.get('xl/sharedStrings.xml')?.toString('utf8') ?? '').matchAll(/<si>(.*?)<\/si>/gs)].map((match) => textOf(match[1]));
  const sheet = parts.get('xl/worksheets/sheet1.xml')?.toString('utf8') ?? '';
  return [...sheet.matchAll(/<row[^>]*>(.*?)<\/row>/gs)].map((row) => {
    const cells: SheetCell[] = [];
    for (const cell of row[1].matchAll(/<c r="([A-Z]+)\d+"([^>]*?)(?:\/>|>(.*?)<\/c>)/gs)) {
      const column = [...cell[1]].reduce((n, letter) => n * 26 + letter.charCodeAt(0) - 64, 0) - 1;
      const type = /t="(\w+)"/.exec(cell[2])?.[1] ?? 'n';
      const body = cell[3] ?? '';
      const value = unescapeXml(/<v>([^<]*)<\/v>/.exec(body)?.[1] ?? '');
      const text = type === 's' ? shared[Number(value)] : type === 'inlineStr' ? textOf(body) : value;
      while (cells.length < column) cells.push({ text: '', type: '' });
      cells[column] = { text, type };
    }
    return cells;
  });
}
