// A static file server for the web build, on the loopback or on the address given.
//   node serve.mjs DIR [PORT] [HOST]     prints the page's address and serves until stopped
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Serves the files of `dir`, and those of each folder in `mounts` under its prefix
// ({'/server/': folder}); a path that climbs out of its folder is not found.
export function startServer(dir, port = 0, host = '127.0.0.1', mounts = {}) {
  const folders = [...Object.entries(mounts), ['/', dir]].map(([prefix, folder]) => [
    prefix,
    resolve(folder),
  ]);
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://page').pathname);
    const [prefix, root] = folders.find(([p]) => path.startsWith(p));
    const rest = path.slice(prefix.length - 1);
    const file = normalize(join(root, rest === '/' ? '/inkguard.html' : rest));
    if (!file.startsWith(root + sep) || !['GET', 'HEAD'].includes(req.method)) {
      res.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, {
        'Content-Type': types[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
  const server = await startServer(dir, Number(port), host);
  const { address, port: bound } = server.address();
  const shown = address.includes(':') ? `[${address}]` : address;
  console.log(`Inkguard is served at http://${shown}:${bound}/ (Ctrl+C stops it)`);
}
