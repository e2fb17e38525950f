// Leaves a brotli (.br) and a gzip (.gz) copy beside each text file of the build, made once here
// at their best levels: the server sends the copy a browser takes instead of compressing on the fly.
import { readdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { brotliCompress, constants, gzip } from 'node:zlib';

const compressible = /\.(html|js|mjs|css|svg|json|ico|txt|map)$/;
const brotli = promisify(brotliCompress);
const gzipped = promisify(gzip);

const copies = [
  {
    suffix: '.br',
    make: (bytes) =>
      brotli(bytes, {
        params: {
          [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
          [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        },
      }),
  },
  { suffix: '.gz', make: (bytes) => gzipped(bytes, { level: constants.Z_BEST_COMPRESSION }) },
];

async function filesBelow(folder) {
  const entries = await readdir(folder, { withFileTypes: true, recursive: true });
  return entries.filter((entry) => entry.isFile()).map((entry) => join(entry.parentPath, entry.name));
}

// A copy no smaller than its file is left out; the server then sends the file itself.
async function compress(file) {
  const bytes = await readFile(file);
  for (const { suffix, make } of copies) {
    const copy = await make(bytes);
    if (copy.length < bytes.length) await writeFile(file + suffix, copy);
  }
}

const folder = join(import.meta.dirname, '..', 'dist');
const files = (await filesBelow(folder)).filter((file) => compressible.test(file));
await Promise.all(files.map(compress));
