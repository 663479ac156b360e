// A static server for the site: the right types for wasm and data, and the compressed copies sent
// when the browser takes them, as a production server would. Counts the bytes it sends. stop()
// ends it and every connection it holds, as a server that goes away does.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

function serve(root, port = 0) {
  const stats = { bytes: 0, requests: 0 };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const rel = url.pathname === '/' ? '/index.html' : decodeURIComponent(url.pathname);
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    let body = file, encoding = null;
    for (const [enc, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      if (accepts.includes(enc) && fs.existsSync(file + ext)) {
        body = file + ext;
        encoding = enc;
        break;
      }
    }
    const headers = { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                      'Content-Length': fs.statSync(body).size, 'Cache-Control': 'no-cache' };
    if (encoding) headers['Content-Encoding'] = encoding;
    res.writeHead(200, headers);
    stats.bytes += headers['Content-Length'];
    stats.requests += 1;
    fs.createReadStream(body).pipe(res);
  });
  const stop = () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve({ server, stats, stop, port: server.address().port })));
}

module.exports = { serve };

if (require.main === module) {
  const root = path.resolve(process.argv[2] || 'build/web/site');
  serve(root, Number(process.argv[3] || 8080)).then(({ port }) => console.log(`serving ${root} on http://127.0.0.1:${port}/`));
}
