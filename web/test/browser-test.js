// The page in headless Chromium (Debian's), as a phone in landscape, served with its API by
// hordeline-backend --site: it loads, frames run, it signs in and its ranking panel shows the back
// end's leaderboard, a tap starts a run, a touch dismisses the tutorial, a drag on the stick walks
// the hero, a second finger taps pause while the first steers, a card is picked by a tap; as a
// phone game: full screen and the landscape lock at the first touch, the screen kept on in a run,
// portrait and the back button pause, leaving a run asks first, the drawing surface steps down and
// up with the frames and stays pixel-sharp, the field inside the safe areas, sound started by the
// gestures phones count; the save survives a reload, a hidden page pauses, the back button closes a
// menu panel. Then served by a plain file server: with no back end the page plays offline, it can
// be installed, after one visit it starts with the server gone, and a new build is what the next
// start gets. The state comes from the page's own dump (Module.dump()). Screenshots go to
// docs/screenshots/web-*.png.
//
//   node web/test/browser-test.js build/web/site [--figures]     (HORDELINE_BACKEND: the back end)
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const zlib = require('zlib');
const { serve } = require('./serve');
const { startBackend, api } = require('./backend');

const kSite = path.resolve(process.argv[2] || 'build/web/site');
const kRoot = path.resolve(__dirname, '../..');
const kBackend = process.env.HORDELINE_BACKEND || path.join(kRoot, 'build/release/backend/hordeline-backend');
const kEmailDomain = JSON.parse(fs.readFileSync(path.join(kRoot, 'assets/online.json'), 'utf8')).emailDomain;
const kShots = path.resolve(__dirname, '../../docs/screenshots');
const kPhone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const kCanvas = { w: 1920, h: 1080 };

// Canvas pixels (origin bottom left) to page points, through the letterbox of the 1920x1080 canvas.
function toPage(gx, gy) {
  const s = Math.min(kPhone.width / kCanvas.w, kPhone.height / kCanvas.h);
  const ox = (kPhone.width - kCanvas.w * s) / 2, oy = (kPhone.height - kCanvas.h * s) / 2;
  return { x: ox + gx * s, y: oy + (kCanvas.h - gy) * s };
}
const kPause = toPage(1842, 972);            // the pause button, top right
const kStick = toPage(300, 300);             // where the stick rests
const kCard1 = toPage(1018.8, 500.9);        // the middle card of an offer
const kTutorialTap = toPage(960, 700);
const kRankingCard = toPage(1180, 420);      // the menu's third card
const kStartCard = toPage(1620, 420);        // the menu's fourth card
const kSettingsClose = toPage(1650, 980);    // Close on the settings the first start shows, top right
const kVibrationSwitch = toPage(790, 270);    // the settings' "Vibrate on hits"
const kLeaveFullScreenSwitch = toPage(790, 114);   // and the page's "Exit full screen in menu"
const kLanguageButtons = [toPage(235, 820), toPage(510, 820), toPage(785, 820)];   // English, 日本語, 한국어

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function dump(page) {
  return page.evaluate(() => (window.Module && Module.dump ? Module.dump() : null));
}

/// What moves while a run goes on: its clock, the monsters' spawn clocks, the hero.
function runClock(d) {
  return JSON.stringify([d.run.score.time, d.run.monsterKinds.map((k) => k.time), d.run.hero.position]);
}

async function waitFor(page, what, test, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < until) {
    last = await dump(page);
    if (last && test(last)) return last;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last && last.run && {
    time: last.time, isStop: last.run.isStop, offerOpen: last.run.offerOpen, level: last.run.level })}`);
}

/// Touches through the DevTools protocol: every finger with its own id, as a phone reports them.
class Fingers {
  constructor(client) { this.client = client; this.down = new Map(); }
  points() { return [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id })); }
  async send(type, touchPoints) { await this.client.send('Input.dispatchTouchEvent', { type, touchPoints }); }
  async start(id, p) { this.down.set(id, p); await this.send('touchStart', this.points()); }
  async move(id, p) { this.down.set(id, p); await this.send('touchMove', this.points()); }
  async end(id) {   // Chromium lifts the fingers a touchEnd lists, the others stay down
    const p = this.down.get(id);
    this.down.delete(id);
    await this.send('touchEnd', [{ x: p.x, y: p.y, id }]);
  }
  async tap(id, p) { await this.start(id, p); await sleep(60); await this.end(id); }
}

/// What the page asks of the phone, in order, in window.phoneCalls: full screen, the orientation
/// lock, the screen wake lock (each passed on to the browser's own), a buzz.
function notePhoneCalls() {
  window.phoneCalls = [];
  const note = (what) => window.phoneCalls.push(what);
  const full = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (options) { note('fullscreen'); return full.call(this, options); };
  if (screen.orientation) {
    const lock = screen.orientation.lock && screen.orientation.lock.bind(screen.orientation);
    screen.orientation.lock = (o) => { note(`lock ${o}`); return lock ? lock(o) : Promise.reject(new Error('no lock')); };
  }
  navigator.vibrate = (ms) => { note(`vibrate ${ms}`); return true; };
  if (navigator.wakeLock) {
    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
    navigator.wakeLock.request = (type) => { note(`wake lock ${type}`); return request(type); };
  }
}

/// Full screen as the page sees it, with no window manager to grant it: requestFullscreen enters
/// it, exitFullscreen leaves it, and each is noted in window.phoneCalls.
function fakeFullScreen() {
  let full = null;
  Object.defineProperty(Document.prototype, 'fullscreenElement', { get: () => full, configurable: true });
  Element.prototype.requestFullscreen = function () { full = this; window.phoneCalls.push('fullscreen'); return Promise.resolve(); };
  Document.prototype.exitFullscreen = function () { full = null; window.phoneCalls.push('exit fullscreen'); return Promise.resolve(); };
}

/// A fresh player's page whose first-start settings get `taps`, then a run in (faked) full screen
/// that goes on until the hero is hit, then the menu as the page sees it: the game's word that a
/// run is under way turned to "no" (a real game over takes minutes). What the page asked of the phone.
async function runToMenu(browser, url, taps) {
  const context = await browser.createBrowserContext();
  try {
    const { page } = await openPage(context);
    await page.evaluateOnNewDocument(fakeFullScreen);
    const fingers = new Fingers(await page.target().createCDPSession());
    await page.goto(url, { waitUntil: 'load' });
    await waitFor(page, 'the settings', (d) => d.menu.settings && d.time > 2.2 && !d.menu.loading);
    for (const at of taps) { await fingers.tap(1, at); await sleep(200); }
    const settings = (await dump(page)).settings;
    await startRun(page, fingers);
    for (const end = Date.now() + 30000; Date.now() < end; await sleep(300)) {
      const d = await runOn(page, fingers);
      if (d.run.hero.hp < d.run.hero.maxHp) break;
    }
    const hit = await dump(page);
    assert.ok(hit.run.hero.hp < hit.run.hero.maxHp, 'the hero was hit');
    assert.ok(await page.evaluate(() => !!document.fullscreenElement), 'the run went full screen');
    await page.evaluate(() => { Module._engine_playing = () => 0; });
    for (const end = Date.now() + 5000; await page.evaluate(() => phone.playing) && Date.now() < end;) await sleep(100);
    assert.ok(!(await page.evaluate(() => phone.playing)), 'the page saw the menu come back');
    return { settings, asked: await page.evaluate(() => window.phoneCalls),
             full: await page.evaluate(() => !!document.fullscreenElement) };
  } finally {
    await context.close();
  }
}

async function openPage(browser, viewport = kPhone) {
  const page = await browser.newPage();
  await page.emulate({ viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile' });
  await page.evaluateOnNewDocument(notePhoneCalls);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  // The question before leaving: noted, and answered "leave" unless a check says stay.
  const dialogs = { seen: [], stay: false };
  page.on('dialog', (d) => { dialogs.seen.push(d.type()); (dialogs.stay ? d.dismiss() : d.accept()).catch(() => {}); });
  return { page, errors, dialogs };
}

/// An RGBA PNG as puppeteer's screenshots are: { width, height, at(x, y) -> 0xRRGGBBAA }.
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at), kind = buffer.toString('latin1', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9]; assert.strictEqual(data[8], 8); }
    if (kind === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const bpp = type === 6 ? 4 : type === 2 ? 3 : assert.fail(`PNG colour type ${type}`);
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width * bpp, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? out[y * stride + i - bpp] : 0, b = y ? out[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y ? out[(y - 1) * stride + i - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predict = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + i] = (row[i] + predict) & 255;
    }
  }
  return { width, height, at: (x, y) => out.readUIntBE((y * width + x) * bpp, 3) };
}

/// The share of n-by-n blocks of the screenshot that are one colour, among those that are not
/// all one colour with their neighbours too (edges of the art): 1 when every drawing pixel is a
/// sharp n-by-n square, less when the upscale blends neighbours.
function sharpShare(png, n) {
  let edges = 0, sharp = 0;
  for (let by = 0; by + 2 * n <= png.height; by += n) {
    for (let bx = 0; bx + 2 * n <= png.width; bx += n) {
      const first = png.at(bx, by);
      let uniform = true;
      for (let y = by; y < by + n && uniform; y++) for (let x = bx; x < bx + n; x++) if (png.at(x, y) !== first) { uniform = false; break; }
      if (uniform && png.at(bx + n, by) === first && png.at(bx, by + n) === first) continue;   // flat ground
      edges++;
      if (uniform) sharp++;
    }
  }
  return { edges, share: edges ? sharp / edges : 0 };
}

/// From a page that is loading or in the menu to a run under way: past the loading cover, the
/// settings of the first few starts, Start, and the tutorial of the first few runs.
async function startRun(page, fingers) {
  // The menu's loading cover goes after 2 s; then the first few starts show the settings.
  await waitFor(page, 'the menu', (d) => d.ui['OutGameManager.MenuPanel'].active && d.time > 2.2 && !d.menu.loading);
  if ((await dump(page)).menu.settings) {
    await fingers.tap(1, kSettingsClose);
    await waitFor(page, 'the settings to close', (d) => !d.menu.settings, 5000);
  }
  await fingers.tap(1, kStartCard);
  // The tutorial shows for a player's first few runs only.
  const run = await waitFor(page, 'the run', (d) => d.menu.runShown && !d.menu.cover &&
                            (d.ui['InGameManager.tutorialPanel'].active || !d.run.isStop));
  if (run.ui['InGameManager.tutorialPanel'].active) await fingers.tap(1, kTutorialTap);
  await waitFor(page, 'the run', (d) => !d.run.isStop, 5000);
}

/// A run going on again, from a pause (a tap on the pause button) or an offer (its middle card):
/// levels come at any moment, so a check that pauses starts from here.
async function runOn(page, fingers) {
  for (const end = Date.now() + 15000; Date.now() < end; await sleep(300)) {
    const d = await dump(page);
    if (!d.run.isStop) return d;
    await fingers.tap(2, d.run.offerOpen ? kCard1 : kPause);
  }
  throw new Error('the run does not go on');
}

/// Paused by its pause panel: stopped, and not by an offer.
const inPause = (d) => d.run.isStop && !d.run.offerOpen;

/// Frames a second over `ms`, and the mean time the game's frame takes on the page's thread (its
/// step and its draw calls; the pixels are the GPU process's, software GL in headless Chromium).
async function frameRate(page, ms) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const raf = window.requestAnimationFrame;
    let frames = 0, busy = 0, calls = 0;
    window.requestAnimationFrame = (cb) => raf((t) => {
      const t0 = performance.now();
      cb(t);
      busy += performance.now() - t0;
      calls++;
    });
    const t0 = performance.now();
    function tick() {
      frames++;
      if (performance.now() - t0 < ms) { raf(tick); return; }
      window.requestAnimationFrame = raf;
      const c = document.getElementById('canvas');
      resolve({ fps: frames * 1000 / (performance.now() - t0), gameMs: calls ? busy / calls : 0,
                surface: `${c.width}x${c.height}` });
    }
    raf(tick);
  }), ms);
}

/// frameRate with the dumps at the window's two ends, for the monsters in play.
async function runFrameRate(page, ms) {
  const before = await dump(page);
  const rate = await frameRate(page, ms);
  return { ...rate, before, after: await dump(page) };
}

function rateLine(w) {
  return `${w.fps.toFixed(1)} frames a second at 844x390 (drawing surface ${w.surface}), the game's frame ` +
         `${w.gameMs.toFixed(2)} ms on the page's thread`;
}

function monstersLine(before, after) {
  const a = before.run.active.monsters, b = after.run.active.monsters;
  return `monsters active ${a.total} -> ${b.total}, in view ${a.inView} -> ${b.inView}`;
}

// The densest field the content makes: the monster table four times over, every kind spawning on
// every step from the start, so the monster pools fill within a second and refill as the hero
// kills; kills pay no experience, so no level-up offer stops the field; heroes that cannot die.
// Runs in the page on its own file system: the content is packed into it and is there only just
// before main starts, which reads the tables.
function floodTables() {
  const edit = (file, change) => FS.writeFile(file, JSON.stringify(change(JSON.parse(FS.readFile(file, { encoding: 'utf8' })))));
  edit('/assets/tables/monsterDatas.json',
       (kinds) => [...kinds, ...kinds, ...kinds, ...kinds].map((k) => ({ ...k, cool: 0, spawnTime: 0, giveExp: 0 })));
  edit('/assets/tables/heroDatas.json', (heroes) => heroes.map((h) => ({ ...h, hp: 1e9 })));
}

/// The page as it ships, served to a context of its own with one script added before the game's:
/// `edit` runs in the page once the packed content is in its file system, before main.
async function openEdited(browser, url, edit, viewport) {
  const context = await browser.createBrowserContext();
  const { page } = await openPage(context, viewport);
  const html = fs.readFileSync(path.join(kSite, 'index.html'), 'utf8');
  const game = /<script async src="hordeline\.js\?v=[0-9a-z]*"><\/script>/;
  assert.ok(game.test(html), 'the page loads hordeline.js');
  const hook = `<script>(function () { var ready = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = function () { (${edit})(); if (ready) ready(); }; })();</script>`;
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    if (r.isNavigationRequest() && r.url() === url)
      r.respond({ status: 200, contentType: 'text/html; charset=utf-8', body: html.replace(game, (tag) => hook + tag) });
    else r.continue();
  });
  await page.goto(url, { waitUntil: 'load' });
  return { context, page };
}

/// Frames a second at 844x390 with every monster object of the authored pools in play: `windows`
/// windows of `ms` each, once the crowd has closed on the hero, who stands and fights, with the
/// page's processor slowed `slowdown` times (as a phone's is beside this machine's).
async function floodFigures(browser, url, viewport, windows, ms, slowdown = 1) {
  const pools = JSON.parse(fs.readFileSync(path.join(kRoot, 'assets/scene/run.json'), 'utf8')).pools;
  const poolTotal = pools.smallMonsters + pools.middleMonsters + pools.bigMonsters;
  const authored = JSON.parse(fs.readFileSync(path.join(kRoot, 'assets/tables/monsterDatas.json'), 'utf8')).length;
  const { context, page } = await openEdited(browser, url, floodTables, viewport);
  try {
    await startRun(page, new Fingers(await page.target().createCDPSession()));
    const kinds = (await dump(page)).run.monsterKinds;
    assert.ok(kinds.length === 4 * authored && kinds.every((k) => k.cool === 0 && k.spawnTime === 0),
              `the page plays the flood table (${kinds.length} kinds)`);
    const slow = await page.target().createCDPSession();   // held: the slowdown lasts as long as its session
    await slow.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    await waitFor(page, 'the pools to fill', (d) => d.run.active.monsters.total === poolTotal, 20000 * slowdown);
    await sleep(10000);   // the crowd closes on the hero; the drawing surface settles to what the frames allow
    const rates = [];
    for (let i = 0; i < windows; i++) {
      const w = await runFrameRate(page, ms);
      assert.ok(!w.before.run.isStop && !w.after.run.isStop, 'the run went on through the window');
      rates.push(w.fps);
      console.log(`figure: ${rateLine(w)}, densest field, processor slowed ${slowdown}x (${poolTotal} pooled; ${monstersLine(w.before, w.after)})`);
    }
    const mean = rates.reduce((a, b) => a + b, 0) / rates.length;
    console.log(`figure: densest field at ${viewport.deviceScaleFactor}x pixels, processor slowed ${slowdown}x: ` +
                `${mean.toFixed(1)} frames a second on average, the lowest ${ms / 1000}-s window ${Math.min(...rates).toFixed(1)}`);
  } finally {
    await context.close();
  }
}

/// From navigation to the first frame of the game on a phone's link (10 Mbit/s, 40 ms) with the
/// processor slowed `slowdown` times, in a fresh profile-less page, and the bytes that came over
/// the wire (compressed, headers included) until then.
async function firstFrameThrottled(browser, url, slowdown) {
  const context = await browser.createBrowserContext();
  const { page } = await openPage(context);
  const client = await page.target().createCDPSession();
  await client.send('Network.enable');
  let bytes = 0;
  const encodings = new Set();
  client.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  client.on('Network.responseReceived', (e) => {
    const enc = e.response.headers['Content-Encoding'] || e.response.headers['content-encoding'];
    if (enc) enc.split(/[\n,]\s*/).forEach((x) => encodings.add(x));
  });
  await client.send('Network.setCacheDisabled', { cacheDisabled: true });
  await client.send('Network.emulateNetworkConditions',
                    { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
  await client.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await waitFor(page, 'the first frame', (d) => d.time > 0, 60000);
  const ms = Date.now() - t0;
  await context.close();
  return { ms, bytes, encodings: [...encodings] };
}

/// The page's identity, as it keeps it beside the save in its storage.
async function pageIdentity(page) {
  return page.evaluate(() => {
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const p = dir + '/' + name;
        if (FS.isDir(FS.stat(p).mode)) { const found = walk(p); if (found) return found; }
        else if (name.endsWith('Identity.json')) return { path: p, json: JSON.parse(new TextDecoder().decode(FS.readFile(p))) };
      }
      return null;
    };
    return walk('/save');
  });
}

async function waitForIdentity(page) {
  const until = Date.now() + 10000;
  for (;;) {
    const id = await pageIdentity(page);
    if (id) return id;
    if (Date.now() > until) throw new Error('the page made no identity');
    await sleep(100);
  }
}

async function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
}

async function main() {
  const figures = process.argv.includes('--figures');
  const backend = await startBackend(kBackend, kSite);
  const url = `${backend.url}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hordeline-chromium-'));
  const browser = await launch(profile);
  const results = [];
  const check = async (name, fn) => {
    const t0 = Date.now();
    await fn();
    results.push(name);
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  };
  let offline = null;
  try {
    const { page, errors, dialogs } = await openPage(browser);
    const client = await page.target().createCDPSession();
    const fingers = new Fingers(client);
    const calls = [];   // the page's calls to the API: where they went and what came back
    page.on('response', (r) => { if (r.url().includes('/v1/')) calls.push({ url: r.url(), status: r.status() }); });
    fs.mkdirSync(kShots, { recursive: true });

    await check('the page loads and frames run', async () => {
      await page.goto(url, { waitUntil: 'load' });
      const first = await waitFor(page, 'the first frames', (d) => d.time > 0.5);
      await sleep(500);
      const later = await dump(page);
      assert.ok(later.time > first.time, 'game time advances');
      assert.ok(later.ui['OutGameManager.MenuPanel'].active, 'the game starts in the menu');
      const size = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight,
                 scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight };
      });
      assert.deepStrictEqual([size.cssW, size.cssH], [kPhone.width, kPhone.height], 'the canvas fills the screen');
      assert.ok(size.scrollW <= kPhone.width && size.scrollH <= kPhone.height, 'nothing to scroll');
      assert.ok(size.w <= kPhone.width * 2 + 1, `the drawing surface is capped at a ratio of 2 (${size.w}x${size.h})`);
    });

    await check('the first start\'s settings close with a tap', async () => {
      await waitFor(page, 'the settings', (d) => d.menu.settings, 5000);
      await page.screenshot({ path: path.join(kShots, 'web-settings.png') });
      await fingers.tap(1, kSettingsClose);
      await waitFor(page, 'the settings to close', (d) => !d.menu.settings, 5000);
    });

    let identity = null;
    await check('the page signs in to the back end that serves it', async () => {
      identity = (await waitForIdentity(page)).json;
      assert.match(identity.playerId, /^[0-9a-f]{32}$/);
      assert.match(identity.secret, /^[0-9a-f]{32}$/);
      const until = Date.now() + 10000;
      while (!calls.some((c) => c.url.endsWith('/v1/login') && c.status === 200) && Date.now() < until) await sleep(100);
      assert.ok(calls.some((c) => c.url.endsWith('/v1/register') && c.status === 201), `the page registered: ${JSON.stringify(calls)}`);
      assert.ok(calls.some((c) => c.url.endsWith('/v1/login') && c.status === 200), `the page logged in: ${JSON.stringify(calls)}`);
      assert.ok(calls.every((c) => c.url.startsWith(backend.url + '/v1/')), 'every call goes to the page\'s own origin');
      // The account is the identity's: its secret is the password, and the id alone is not.
      const email = `${identity.playerId}@${kEmailDomain}`;
      assert.strictEqual((await api(backend.url, 'POST', '/v1/login', { email, password: identity.secret })).status, 200);
      assert.strictEqual((await api(backend.url, 'POST', '/v1/login', { email, password: identity.playerId })).status, 401);
    });

    await check('the ranking panel shows the back end\'s leaderboard', async () => {
      // A rival ahead, and a score for the page's own account (its own login), for both rows. A
      // score is at most its account's age in seconds: the rival waits a little before posting.
      const rival = { email: `rival@${kEmailDomain}`, password: 'rival-password-1' };
      assert.strictEqual((await api(backend.url, 'POST', '/v1/register',
                                    { ...rival, userName: 'Rival', displayName: 'Rival' })).status, 201);
      const rivalSince = Date.now();
      const rivalToken = (await api(backend.url, 'POST', '/v1/login', rival)).body.token;
      await sleep(2500);
      const rivalValue = Math.floor((Date.now() - rivalSince) / 1000);
      assert.strictEqual((await api(backend.url, 'POST', '/v1/statistics/update',
                                    { statistics: [{ name: 'score', value: rivalValue }] }, rivalToken)).status, 200);
      const email = `${identity.playerId}@${kEmailDomain}`;
      const mine = (await api(backend.url, 'POST', '/v1/login', { email, password: identity.secret })).body.token;
      assert.strictEqual((await api(backend.url, 'POST', '/v1/statistics/update',
                                    { statistics: [{ name: 'score', value: 1 }] }, mine)).status, 200);
      await fingers.tap(1, kRankingCard);
      // The dump holds the texts of the first row (one row per "Component.field").
      const shown = await waitFor(page, 'the top row', (d) => d.ui['OutGameManager.RankingPanel'].active &&
                                  d.ui['RankingSloat.nameText'].text === 'Rival', 10000);
      assert.strictEqual(shown.ui['RankingSloat.rankText'].text, '1', 'places are shown from 1');
      assert.strictEqual(shown.ui['RankingSloat.levelText'].text, String(rivalValue));
      for (const route of ['/v1/leaderboard?', '/v1/leaderboard/around?'])
        assert.ok(calls.some((c) => c.url.includes(route) && c.status === 200), `the page asked ${route}`);
      await sleep(300);
      await page.screenshot({ path: path.join(kShots, 'web-ranking.png') });
      await page.keyboard.press('Escape');
      await waitFor(page, 'the menu', (d) => d.ui['OutGameManager.MenuPanel'].active, 5000);
    });

    await check('a tap on Start begins a run', async () => {
      await fingers.tap(1, kStartCard);
      await waitFor(page, 'the run', (d) => d.menu.runShown, 5000);
    });

    await check('a touch dismisses the tutorial', async () => {
      // Once the menu's fade has lifted its cover, which takes every touch while it is up.
      await waitFor(page, 'the tutorial', (d) => d.ui['InGameManager.tutorialPanel'].active && !d.menu.cover);
      await page.screenshot({ path: path.join(kShots, 'web-tutorial.png') });
      await fingers.tap(1, kTutorialTap);
      await waitFor(page, 'the tutorial to close', (d) => !d.ui['InGameManager.tutorialPanel'].active && !d.run.isStop, 5000);
    });
    await check('a drag on the stick walks the hero', async () => {
      const before = (await dump(page)).run.hero.position;
      await fingers.start(1, kStick);
      for (let i = 1; i <= 8; i++) await fingers.move(1, { x: kStick.x + 6 * i, y: kStick.y });
      await sleep(800);
      const after = (await dump(page)).run.hero.position;
      assert.ok(after[0] - before[0] > 0.5, `the hero walks right: ${before[0]} -> ${after[0]}`);
      assert.ok(Math.abs(after[1] - before[1]) < Math.abs(after[0] - before[0]) / 2, 'and mostly right');
    });

    await check('a second finger taps pause while the first steers', async () => {
      await fingers.tap(2, kPause);
      const paused = await waitFor(page, 'the pause', (d) => d.run.isStop, 3000);
      await page.screenshot({ path: path.join(kShots, 'web-paused.png') });
      const x = paused.run.hero.position[0];
      await sleep(400);
      assert.strictEqual((await dump(page)).run.hero.position[0], x, 'paused: the hero stands');
      await fingers.move(1, { x: kStick.x + 50, y: kStick.y });   // the first finger still steers
      await fingers.tap(2, kPause);
      await waitFor(page, 'the run to go on', (d) => !d.run.isStop, 3000);
      await sleep(400);
      assert.ok((await dump(page)).run.hero.position[0] > x, 'the first finger walks the hero again');
      await fingers.end(1);
    });

    await check('a card is picked by a tap', async () => {
      const offer = await waitFor(page, 'a level-up offer', (d) => d.run.offerOpen, 120000);
      await sleep(300);
      await page.screenshot({ path: path.join(kShots, 'web-offer.png') });
      await fingers.tap(1, kCard1);
      const picked = await waitFor(page, 'the pick', (d) => !d.run.offerOpen, 3000);
      assert.ok(picked.run.skills !== undefined, 'the dump holds the skills');
      assert.notDeepStrictEqual(picked.run, offer.run);
      await waitFor(page, 'the run to resume', (d) => !d.run.isStop, 3000);
    });

    await check('the first touch asks for full screen and then the landscape lock; a run keeps the screen on', async () => {
      const asked = await page.evaluate(() => window.phoneCalls);
      const full = asked.indexOf('fullscreen'), lock = asked.indexOf('lock landscape');
      assert.ok(full >= 0 && lock > full, `full screen first, then the lock: ${asked}`);
      assert.ok(asked.includes('wake lock screen'), `the run asked for the wake lock: ${asked}`);
      assert.ok(await page.evaluate(() => phone.wakeLock && !phone.wakeLock.released), 'and holds it');
    });

    await check('portrait pauses the run, and sideways again its pause panel waits', async () => {
      await runOn(page, fingers);
      await page.setViewport({ ...kPhone, width: kPhone.height, height: kPhone.width, isLandscape: false });
      const stopped = await waitFor(page, 'the pause', inPause, 3000);
      assert.ok(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'), 'the cover asks to turn');
      await sleep(600);
      assert.strictEqual(runClock(await dump(page)), runClock(stopped), 'the run stands');
      await page.screenshot({ path: path.join(kShots, 'web-portrait.png') });
      await page.setViewport(kPhone);
      await sleep(600);
      const back = await dump(page);
      assert.ok(inPause(back) && runClock(back) === runClock(stopped), 'sideways again, still paused');
      await page.screenshot({ path: path.join(kShots, 'web-portrait-back.png') });
      await fingers.tap(2, kPause);
      await waitFor(page, 'the run to go on', (d) => !inPause(d), 3000);
    });

    await check('the back button opens the pause panel in a run, and again goes on', async () => {
      await runOn(page, fingers);
      await page.goBack();
      const stopped = await waitFor(page, 'the pause', inPause, 3000);
      assert.strictEqual(page.url(), url, 'still the game');
      await sleep(300);
      assert.strictEqual(runClock(await dump(page)), runClock(stopped), 'the run stands');
      await page.goBack();
      await waitFor(page, 'the run to go on', (d) => !inPause(d), 3000);
      assert.strictEqual(page.url(), url, 'still the game');
    });

    await check('leaving a run asks first', async () => {
      await runOn(page, fingers);
      dialogs.stay = true;
      const seen = dialogs.seen.length;
      try {
        await page.goto('about:blank', { timeout: 5000 }).catch(() => {});
        assert.deepStrictEqual(dialogs.seen.slice(seen), ['beforeunload'], 'the page asked');
      } finally {
        dialogs.stay = false;
      }
      assert.strictEqual(page.url(), url, 'the player stayed');
      await sleep(500);
      const stayed = await dump(page);
      assert.ok(stayed.menu.runShown, 'in the same run');
      // The question took the focus, and a run that loses it pauses; a tap goes on.
      const going = await runOn(page, fingers);
      await waitFor(page, 'the run to go on', (d) => runClock(d) !== runClock(going), 3000);
    });

    await check('a hit buzzes the phone', async () => {
      // Every hit since the page loaded is noted: one that left its mark on the hit points will do.
      for (const end = Date.now() + 30000; Date.now() < end; await sleep(300)) {
        const d = await runOn(page, fingers);
        if (d.run.hero.hp < d.run.hero.maxHp) break;
      }
      const d = await dump(page);
      assert.ok(d.run.hero.hp < d.run.hero.maxHp, 'the hero was hit');
      const asked = await page.evaluate(() => window.phoneCalls);
      assert.ok(asked.includes('vibrate 40'), `a buzz of 40 ms: ${asked}`);
    });

    if (figures) {
      const early = await runFrameRate(page, 3000);
      console.log(`figure: ${rateLine(early)}, a run ${early.before.run.score.time.toFixed(0)} s in ` +
                  `(${monstersLine(early.before, early.after)})`);
      for (const slowdown of [1, 4, 6]) await floodFigures(browser, url, kPhone, 5, 2000, slowdown);
      // The same field at one drawing pixel a point: how much of the frame is filling pixels.
      await floodFigures(browser, url, { ...kPhone, deviceScaleFactor: 1 }, 3, 2000);
      for (const slowdown of [1, 6]) {
        const fresh = await firstFrameThrottled(browser, url, slowdown);
        console.log(`figure: first frame after ${(fresh.ms / 1000).toFixed(2)} s on 10 Mbit/s, 40 ms, processor slowed ${slowdown}x`);
        console.log(`figure: page transfer ${(fresh.bytes / 1e6).toFixed(3)} MB over the wire until then (${fresh.encodings.join(', ') || 'uncompressed'})`);
      }
    }

    await check('frames that fall short make the drawing surface smaller', async () => {
      const width = () => page.evaluate(() => document.getElementById('canvas').width);
      // A slow machine has stepped the ratio down already: start from the screen's, capped at 2.
      await page.evaluate(() => restorePixelRatio());
      const cap = kPhone.width * 2;
      for (const end = Date.now() + 5000; (await width()) !== cap && Date.now() < end;) await sleep(50);
      const before = await width();
      assert.strictEqual(before, cap, 'the surface starts at the screen\'s ratio, capped at 2');
      // 40 ms of work in every frame: about 25 frames a second, half the display's rate.
      await page.evaluate(() => {
        window.slowFrames = true;
        const raf = window.requestAnimationFrame.bind(window);
        (function burn() {
          const t = performance.now();
          while (performance.now() - t < 40) {}
          if (window.slowFrames) raf(burn);
        })();
      });
      let after = before;
      try {
        for (const end = Date.now() + 15000; after === before && Date.now() < end; await sleep(250)) after = await width();
      } finally {
        await page.evaluate(() => { window.slowFrames = false; });
      }
      assert.ok(after < before, `the surface stepped down (${before} -> ${after} pixels wide)`);
      assert.ok(after >= kPhone.width, `not below one drawing pixel a point (${after})`);
    });

    const width = () => page.evaluate(() => document.getElementById('canvas').width);
    const widthBecomes = async (w) => {
      for (const end = Date.now() + 5000; (await width()) !== w && Date.now() < end;) await sleep(50);
      return width();
    };

    await check('fast frames step the drawing surface back up, without flapping', async () => {
      // The check feeds the measures itself (frames a second over 2 s each), from one drawing pixel a point.
      await page.evaluate(() => { pixelRatioWatch.own = false; restorePixelRatio(1); });
      try {
        assert.strictEqual(await widthBecomes(kPhone.width), kPhone.width, 'starts at one drawing pixel a point');
        const steps = [   // [frames a second, measures, ratio after them]; 0 measures: a new scene
          [60, 2, 1], [54, 1, 1], [60, 2, 1],   // neither fast nor short between: the count starts again
          [60, 1, 1.5], [58, 3, 2], [60, 5, 2],   // up by a half after three fast measures, to the screen's ratio
          [40, 1, 2], [40, 1, 1.5],              // down after two short ones...
          [60, 5, 1.5], [60, 1, 2],              // ...after a step up: the next takes twice as long (6)
          [40, 1, 1.5],                          // a step up short at once is taken back after one measure
          [60, 11, 1.5], [60, 1, 2],             // and the next takes twice as long again (12)
          [58, 1, 2], [40, 1, 2], [40, 1, 1.5],  // later, two short ones as usual (24 next)
          [30, 2, 1], [30, 4, 1],                // down again, never below one
          [60, 23, 1], [60, 0, 1],               // a new scene: the old scene's measures count no more,
          [60, 2, 1], [60, 1, 1.5],              // and three fast ones step up again
        ];
        for (const [fps, measures, ratio] of steps) {
          await page.evaluate((fps, n) => {
            if (!n) pixelRatioWatch.newScene();
            for (let i = 0; i < n; i++) pixelRatioWatch.measured(fps);
          }, fps, measures);
          const w = await widthBecomes(kPhone.width * ratio);
          assert.strictEqual(w, kPhone.width * ratio, `after ${measures} x ${fps} frames a second: ratio ${ratio}`);
        }
      } finally {
        await page.evaluate(() => { pixelRatioWatch.own = true; restorePixelRatio(); });
      }
    });

    await check('the upscale keeps every pixel square', async () => {
      assert.strictEqual(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).imageRendering), 'pixelated');
      // At one drawing pixel a point the screen's ratio of 3 shows each as 3 by 3 screen pixels.
      await page.evaluate(() => { pixelRatioWatch.own = false; restorePixelRatio(1); });
      try {
        await widthBecomes(kPhone.width);
        await sleep(200);
        const clip = { x: 150, y: 60, width: 540, height: 270 };   // the field around the hero, the HUD's bottom
        const sharp = sharpShare(decodePng(await page.screenshot({ clip })), kPhone.deviceScaleFactor);
        await page.evaluate(() => { document.getElementById('canvas').style.imageRendering = 'auto'; });
        await sleep(200);
        const smooth = sharpShare(decodePng(await page.screenshot({ clip })), kPhone.deviceScaleFactor);
        console.log(`figure: square drawing pixels at the edges of the art: ${(100 * sharp.share).toFixed(1)}% ` +
                    `(${sharp.edges} blocks), ${(100 * smooth.share).toFixed(1)}% with smoothing`);
        assert.ok(sharp.edges > 100, `the clip shows the art (${sharp.edges} edge blocks)`);
        assert.ok(sharp.share > 0.99, `every drawing pixel a sharp square (${sharp.share})`);
        assert.ok(smooth.share < 0.9, `a smoothed upscale would blend them (${smooth.share})`);
      } finally {
        await page.evaluate(() => { document.getElementById('canvas').style.imageRendering = ''; pixelRatioWatch.own = true; restorePixelRatio(); });
      }
    });

    await check('the field stays inside the safe areas', async () => {
      // A phone with a notch at the side and the home indicator at the bottom, held sideways.
      const insets = { top: 0, left: 47, right: 47, bottom: 21 };
      await client.send('Emulation.setSafeAreaInsetsOverride', { insets });
      try {
        const box = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
        assert.deepStrictEqual(box, [insets.left, insets.top, kPhone.width - insets.left - insets.right,
                                     kPhone.height - insets.top - insets.bottom], 'the canvas, skill bar and all, inside');
        const w = await widthBecomes(box[2] * 2);
        assert.strictEqual(w, box[2] * 2, 'the game draws to the smaller box');
        await page.screenshot({ path: path.join(kShots, 'web-safe-areas.png') });
      } finally {
        await client.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
      }
      assert.strictEqual(await widthBecomes(kPhone.width * 2), kPhone.width * 2, 'the whole screen again');
    });

    await check('sound starts at the end of a touch, a pointer\'s lift or a click', async () => {
      for (const type of ['touchend', 'pointerup', 'click']) {
        const state = await page.evaluate((type) => new Promise((resolve) => {
          const ctx = Module.SDL2.audioContext;
          ctx.suspend().then(() => {
            if (ctx.state !== 'suspended') return resolve(`not suspended: ${ctx.state}`);
            window.dispatchEvent(new Event(type));
            const until = performance.now() + 3000;
            (function wait() {
              if (ctx.state === 'running' || performance.now() > until) resolve(ctx.state);
              else setTimeout(wait, 20);
            })();
          });
        }), type);
        assert.strictEqual(state, 'running', `after ${type}`);
      }
    });

    await check('a save survives a reload', async () => {
      // The first start wrote the save; a save is a write beside the file and a rename over it, and
      // the page stores the folder after every rename. Save a changed one the same way.
      const saved = await page.evaluate(() => new Promise((resolve) => {
        const d = Module.dump();
        const file = d.saveFile;
        const text = new TextDecoder().decode(FS.readFile(file));
        const data = JSON.parse(new TextDecoder().decode(Uint8Array.from(atob(text), (c) => c.charCodeAt(0))));
        data.gold = 777;
        const json = new TextEncoder().encode(JSON.stringify(data));
        FS.writeFile(file + '.tmp-test', btoa(String.fromCharCode(...json)));
        Module.onSaveStored = (ok) => resolve({ ok, file });
        FS.rename(file + '.tmp-test', file);
      }));
      assert.ok(saved.ok, 'the folder was stored');
      assert.ok(saved.file.startsWith('/save/'), saved.file);
      await page.reload({ waitUntil: 'load' });
      const d = await waitFor(page, 'the game after the reload', (s) => s.time > 0.2);
      assert.strictEqual(d.userData.gold, 777, 'the saved gold is back');
    });

    await check('while the game takes text, the phone\'s keyboard types it as keys', async () => {
      // The game's field asks through SDL's text input; the check stands in for it.
      await page.evaluate(() => {
        window.typedKeys = [];   // what SDL hears: it listens on the window, after the page's own
        for (const type of ['keydown', 'keypress']) window.addEventListener(type, (e) => typedKeys.push([type, e.code, e.keyCode, e.charCode]));
        window.textWanted = Module._SDL_IsTextInputActive;
        Module._SDL_IsTextInputActive = () => 1;
      });
      try {
        await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'typing', { timeout: 3000 });
        const [clear, most] = await page.evaluate(() => [typedKeys.splice(0), kClearKeys]);
        assert.ok(clear.length === most && clear.every((k) => k[0] === 'keydown' && k[1] === 'Backspace' && k[2] === 8),
                  `the game's text is cleared first (${clear.length} keys)`);
        await client.send('Input.insertText', { text: 'Kai' });
        await client.send('Input.insertText', { text: '名前' });
        const letters = await page.evaluate(() => typedKeys.splice(0));
        assert.deepStrictEqual(letters.map((k) => [k[0], k[3]]), [...'Kai名前'].map((c) => ['keypress', c.codePointAt(0)]));
        await page.screenshot({ path: path.join(kShots, 'web-typing.png') });
        await page.keyboard.press('Backspace');
        await page.keyboard.press('Enter');
        const keys = await page.evaluate(() => typedKeys.splice(0));
        assert.deepStrictEqual(keys.map((k) => k.slice(0, 3)), [['keydown', 'Backspace', 8], ['keydown', 'Enter', 13]],
                               'one character off, then Enter; the field\'s own keys reach no one else');
        assert.strictEqual(await page.evaluate(() => document.getElementById('typing').value), 'Kai名');
      } finally {
        await page.evaluate(() => { Module._SDL_IsTextInputActive = textWanted; });
      }
      await page.waitForFunction(() => getComputedStyle(document.getElementById('typing')).display === 'none' &&
                                 document.activeElement.id !== 'typing', { timeout: 3000 });
    });

    await check('a hidden page pauses the run', async () => {
      await startRun(page, fingers);
      await page.waitForFunction(() => phone.wakeLock && !phone.wakeLock.released, { timeout: 3000 });
      await client.send('Emulation.setFocusEmulationEnabled', { enabled: false });
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const t = (await dump(page)).time;
      await sleep(500);
      const hidden = await dump(page);
      assert.ok(hidden.run.isStop, 'the run is paused');
      assert.strictEqual(hidden.time, t, 'no frames while hidden');
      assert.ok(await page.evaluate(() => phone.wakeLock === null), 'the screen may go off');
    });

    await check('the back button closes a menu panel; in the menu it leaves, asking nothing', async () => {
      const context = await browser.createBrowserContext();
      const { page: menu, dialogs: asked } = await openPage(context);
      try {
        const menuFingers = new Fingers(await menu.target().createCDPSession());
        await menu.goto('about:blank');
        await menu.goto(url, { waitUntil: 'load' });
        await waitFor(menu, 'the menu', (d) => d.ui['OutGameManager.MenuPanel'].active && d.time > 2.2 && !d.menu.loading);
        if ((await dump(menu)).menu.settings) await menuFingers.tap(1, kSettingsClose);   // the first touch
        await waitFor(menu, 'the settings to close', (d) => !d.menu.settings, 5000);
        await menuFingers.tap(1, kRankingCard);
        await waitFor(menu, 'the ranking', (d) => d.ui['OutGameManager.RankingPanel'].active, 5000);
        await menu.goBack();
        await waitFor(menu, 'the menu', (d) => d.ui['OutGameManager.MenuPanel'].active, 5000);
        assert.strictEqual(menu.url(), url, 'still the game');
        await menu.goBack();   // to the page's first entry, from which it goes back once more
        for (const end = Date.now() + 5000; menu.url() !== 'about:blank' && Date.now() < end;) await sleep(50);
        assert.strictEqual(menu.url(), 'about:blank', 'the bare menu\'s back leaves the page');
        assert.deepStrictEqual(asked.seen, [], 'and asks nothing');
      } finally {
        await context.close();
      }
    });

    await check('by default full screen stays on in the menu and a hit buzzes', async () => {
      const { settings, asked, full } = await runToMenu(browser, url, []);
      assert.deepStrictEqual([settings.vibration, settings.leaveFullScreenInMenu], [true, false], 'the defaults');
      assert.ok(!asked.includes('exit fullscreen') && full, `still full screen: ${asked}`);
      assert.ok(asked.includes('vibrate 40'), `a buzz: ${asked}`);
    });

    await check('set so, the page leaves full screen in the menu, and vibration off buzzes no hit', async () => {
      const { settings, asked, full } = await runToMenu(browser, url, [kVibrationSwitch, kLeaveFullScreenSwitch]);
      assert.deepStrictEqual([settings.vibration, settings.leaveFullScreenInMenu], [false, true], 'both switched');
      assert.ok(asked.includes('exit fullscreen') && !full, `full screen left: ${asked}`);
      assert.ok(!asked.some((a) => a.startsWith('vibrate')), `no buzz: ${asked}`);
    });

    await check('the page\'s settings in Japanese and Korean', async () => {
      const context = await browser.createBrowserContext();
      try {
        const { page: shown } = await openPage(context);
        const shownFingers = new Fingers(await shown.target().createCDPSession());
        await shown.goto(url, { waitUntil: 'load' });
        await waitFor(shown, 'the settings', (d) => d.menu.settings && d.time > 2.2 && !d.menu.loading);
        for (const [language, name] of [[1, 'ja'], [2, 'ko']]) {
          await shownFingers.tap(1, kLanguageButtons[language]);
          await waitFor(shown, 'the language', (d) => d.userData.curCountry === language, 5000);
          await sleep(300);
          await shown.screenshot({ path: path.join(kShots, `web-settings-${name}.png`) });
        }
      } finally {
        await context.close();
      }
    });

    // The first login of a new player is refused (401) before the registration: that is the chain.
    assert.deepStrictEqual(errors.filter((e) => !/favicon|status of 401/.test(e)), [], 'no errors on the page');

    offline = await serve(kSite);
    await check('with no back end the page plays offline', async () => {
      const context = await browser.createBrowserContext();
      const { page: alone, errors: aloneErrors } = await openPage(context);
      const tries = [];
      alone.on('response', (r) => { if (r.url().includes('/v1/')) tries.push(r.status()); });
      await alone.goto(`http://127.0.0.1:${offline.port}/`, { waitUntil: 'load' });
      await waitFor(alone, 'the menu', (d) => d.ui['OutGameManager.MenuPanel'].active && d.time > 0.5);
      const until = Date.now() + 10000;
      while (!tries.length && Date.now() < until) await sleep(100);
      await sleep(1000);   // the whole chain: login, registration, login, each refused once
      assert.ok(tries.length >= 1 && tries.length <= 3 && tries.every((s) => s === 404), `refused, never retried: ${tries}`);
      const t = (await dump(alone)).time;
      await sleep(500);
      assert.ok((await dump(alone)).time > t, 'the game goes on');
      await context.close();
      assert.deepStrictEqual(aloneErrors.filter((e) => !/favicon|status of 404/.test(e)), [], 'no errors on the page');
    });
    // A site of its own on a port of its own: it is stopped and served again as a new build.
    const site = fs.mkdtempSync(path.join(os.tmpdir(), 'hordeline-site-'));
    fs.cpSync(kSite, site, { recursive: true });
    let server = await serve(site);
    const origin = `http://127.0.0.1:${server.port}/`;
    let phone = null;   // in the browser's own profile: installing asks for one
    try {
      const opened = await openPage(browser);
      phone = opened.page;
      const phoneErrors = opened.errors;
      const phoneClient = await phone.target().createCDPSession();
      await phoneClient.send('Network.enable');
      let served = [];   // what the page's loads got, and whether the worker answered
      phoneClient.on('Network.responseReceived', (e) => served.push({ url: e.response.url, worker: e.response.fromServiceWorker }));
      const kept = () => phone.evaluate(async () => {
        const names = await caches.keys();
        const files = {};
        for (const name of names) files[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname).sort();
        return { names, files, build: kBuild };
      });
      const siteFiles = (dir) => ['/', ...fs.readdirSync(dir, { recursive: true })
        .filter((f) => fs.statSync(path.join(dir, f)).isFile() && !/\.(gz|br)$/.test(f) && f !== 'sw.js' && f !== 'index.html')
        .map((f) => '/' + f.split(path.sep).join('/'))].sort();

      await check('after one visit the service worker keeps every file of the build', async () => {
        await phone.goto(origin, { waitUntil: 'load' });
        await waitFor(phone, 'the menu', (d) => d.ui['OutGameManager.MenuPanel'].active && d.time > 0.5);
        await phone.evaluate(() => navigator.serviceWorker.ready);
        const until = Date.now() + 20000;
        let cache = await kept();
        while (Date.now() < until && !(cache.names.length === 1 && cache.files[cache.names[0]].length === siteFiles(site).length)) {
          await sleep(200);
          cache = await kept();
        }
        assert.deepStrictEqual(cache.names, [`hordeline-${cache.build}`], 'one cache, the build\'s');
        assert.deepStrictEqual(cache.files[cache.names[0]], siteFiles(site), 'every file of the site');
      });

      await check('the page can be installed: its manifest, icons and worker', async () => {
        const manifest = await phoneClient.send('Page.getAppManifest');
        assert.deepStrictEqual(manifest.errors, [], 'the manifest reads cleanly');
        const m = JSON.parse(manifest.data);
        assert.strictEqual(m.name, 'Hordeline');
        assert.strictEqual(m.display, 'standalone');
        assert.strictEqual(m.orientation, 'landscape');
        const theme = await phone.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
        assert.strictEqual(m.theme_color, theme, 'the manifest\'s theme colour is the page\'s');
        const sizes = m.icons.map((i) => `${i.sizes} ${i.purpose}`).sort();
        assert.deepStrictEqual(sizes, ['192x192 any', '512x512 any', '512x512 maskable']);
        for (const icon of [...m.icons, { src: 'icons/apple-touch-icon.png', sizes: '180x180' }]) {
          const png = fs.readFileSync(path.join(site, icon.src));
          assert.strictEqual(png.toString('latin1', 1, 4), 'PNG', icon.src);
          assert.strictEqual(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, `${icon.src} is as large as it says`);
        }
        const { installabilityErrors } = await phoneClient.send('Page.getInstallabilityErrors');
        assert.deepStrictEqual(installabilityErrors, [], 'nothing keeps it from the home screen');
        // As the home screen opens it: the page alone, no browser around it (the page styles
        // nothing by display mode, and this Chromium cannot install an app headless).
        await waitFor(phone, 'the menu', (d) => d.time > 2.2 && !d.menu.loading);
        if ((await dump(phone)).menu.settings) await new Fingers(phoneClient).tap(1, kSettingsClose);
        await waitFor(phone, 'the menu panel', (d) => !d.menu.settings, 5000);
        await phone.screenshot({ path: path.join(kShots, 'web-installed.png') });
      });

      await check('with the server gone the page starts and plays from the worker', async () => {
        await server.stop();
        served = [];
        await phone.reload({ waitUntil: 'load' });
        await waitFor(phone, 'the menu', (d) => d.ui['OutGameManager.MenuPanel'].active && d.time > 2.2 && !d.menu.loading);
        const files = served.filter((r) => !r.url.includes('/v1/'));
        assert.ok(files.length >= 4 && files.every((r) => r.worker), `the worker served every file: ${JSON.stringify(files)}`);
        const t = (await dump(phone)).time;
        await sleep(500);
        assert.ok((await dump(phone)).time > t, 'the game goes on');
        await phone.screenshot({ path: path.join(kShots, 'web-offline.png') });
        const fingers2 = new Fingers(phoneClient);
        await startRun(phone, fingers2);
        const run = await dump(phone);
        await sleep(1000);
        assert.notStrictEqual(runClock(await dump(phone)), runClock(run), 'a run plays offline');
      });

      await check('a new build is what the next start gets, and then what the worker keeps', async () => {
        const before = await kept();
        const page2 = fs.readFileSync(path.join(site, 'index.html'), 'utf8').replace('<title>Hordeline</title>', '<title>Hordeline</title>\n<meta name="test-build" content="2">');
        fs.writeFileSync(path.join(site, 'index.html'), page2);
        require('child_process').execFileSync('bash', [path.join(kRoot, 'scripts/web-offline'), site], { stdio: 'ignore' });
        server = await serve(site, server.port);
        dialogs.stay = false;
        await phone.reload({ waitUntil: 'load' });
        const build = await phone.evaluate(() => kBuild);
        assert.notStrictEqual(build, before.build, 'a new build');
        assert.ok(await phone.evaluate(() => !!document.querySelector('meta[name="test-build"]')), 'its page on the first start');
        await waitFor(phone, 'the new build\'s menu', (d) => d.ui['OutGameManager.MenuPanel'].active && d.time > 0.5);
        const until = Date.now() + 20000;
        let cache = await kept();
        while (Date.now() < until && !(cache.names.length === 1 && cache.names[0] === `hordeline-${build}` &&
                                       cache.files[cache.names[0]].length === siteFiles(site).length)) {
          await sleep(200);
          cache = await kept();
        }
        assert.deepStrictEqual(cache.names, [`hordeline-${build}`], 'the worker keeps the new build alone');
        await server.stop();
        await phone.reload({ waitUntil: 'load' });
        assert.strictEqual(await phone.evaluate(() => kBuild), build, 'offline, the new build starts');
        await waitFor(phone, 'the menu', (d) => d.ui['OutGameManager.MenuPanel'].active && d.time > 0.5);
      });
      assert.deepStrictEqual(phoneErrors.filter((e) => !/favicon|status of 404|ERR_CONNECTION_REFUSED|Failed to fetch/.test(e)), [], 'no errors on the page');
    } finally {
      if (phone) await phone.close();
      await server.stop();
      fs.rmSync(site, { recursive: true, force: true });
    }
  } finally {
    await browser.close();
    if (offline) offline.server.close();
    await backend.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`browser test: ${results.length} passed, 0 failed`);
}

main().catch((e) => {
  console.error(`browser test FAILED: ${e.stack || e}`);
  process.exit(1);
});
