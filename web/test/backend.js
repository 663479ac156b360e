// hordeline-backend for the browser tests: the real server on a free loopback port with a fresh
// SQLite file, serving the site beside the API (--site), as one command serves them in use.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

async function startBackend(binary, site) {
  if (!fs.existsSync(binary)) throw new Error(`no back end at ${binary}; run make build`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hordeline-web-backend-'));
  const port = await freePort();
  const child = spawn(binary, ['--port', String(port), '--db', path.join(dir, 'store.db'), '--site', site],
                      { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  child.stderr.on('data', (d) => { log += d; });
  const url = `http://127.0.0.1:${port}`;
  const until = Date.now() + 15000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`the back end stopped: ${log.trim()}`);
    try {
      if ((await fetch(`${url}/`)).ok) break;
    } catch (e) { /* not listening yet */ }
    if (Date.now() > until) throw new Error(`the back end did not answer: ${log.trim()}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  const stop = async () => {
    if (child.exitCode === null) {
      const exited = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await exited;
    }
    fs.rmSync(dir, { recursive: true, force: true });
  };
  return { url, stop, log: () => log };
}

/// One call to the API, as the game makes it; gives the status and the JSON.
async function api(url, method, route, body, token) {
  const headers = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  const r = await fetch(url + route, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  return { status: r.status, body: await r.json() };
}

module.exports = { startBackend, api };
