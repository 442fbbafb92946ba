// A small static web host for the page's folder, on 127.0.0.1 at a free
// port: "/" is index.html, the usual types, gzip when the browser asks for
// it, as any static host serves files. Shared by the page's tests and the
// Lighthouse run.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves dir until close(); close() also ends the connections the browser
// keeps open, so afterwards the address answers nothing at all. A test may
// set the host's answer for a path in its place (a host in trouble):
// host.answer = (pathname) => ({ status, body }) or null for the file.
function serve(dir) {
  const root = path.resolve(dir);
  const log = [];
  const host = { answer: null };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const instead = host.answer && host.answer(url.pathname);
    if (instead) {
      log.push(url.pathname);
      res.writeHead(instead.status, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-cache' });
      res.end(instead.body);
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(url.pathname);
    } catch (_) {
      rel = null;
    }
    if (rel !== null && rel.endsWith('/')) rel += 'index.html';
    const file = rel === null ? null : path.join(root, rel);
    log.push(url.pathname);
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    let body;
    try {
      if (file === null || !file.startsWith(root + path.sep)) throw new Error('outside');
      body = fs.readFileSync(file);
    } catch (_) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      // Asked anew each time, so a rebuilt folder is seen at once.
      'Cache-Control': 'no-cache',
    };
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body);
      headers['Content-Encoding'] = 'gzip';
      headers['Vary'] = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve(Object.assign(host, {
        url: `http://127.0.0.1:${port}/`,
        log,
        close: () => new Promise((done) => {
          server.close(() => done());
          server.closeAllConnections();
        }),
      }));
    });
  });
}

module.exports = { serve };
