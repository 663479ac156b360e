// The page in headless Chromium (Debian's), as a phone in landscape, served with its API by
// hordeline-backend --site: it loads, frames run, it signs in and its ranking panel shows the back
// end's leaderboard, a tap starts a run, a touch dismisses the tutorial, a drag on the stick walks
// the hero, a second finger taps pause while the first steers, a card is picked by a tap, the save
// survives a reload, a hidden page pauses. Then served by a plain file server with no back end,
// the page plays offline. The state comes from the page's own dump (Module.dump()). Screenshots
// go to docs/screenshots/web-*.png.
//
//   node web/test/browser-test.js build/web/site [--figures]     (HORDELINE_BACKEND: the back end)
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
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
const kSettingsClose = toPage(960, 105);     // Close on the settings the first start shows

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function dump(page) {
  return page.evaluate(() => (window.Module && Module.dump ? Module.dump() : null));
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

async function openPage(browser, viewport = kPhone) {
  const page = await browser.newPage();
  await page.emulate({ viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile' });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  return { page, errors };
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
  const game = '<script async src="hordeline.js"></script>';
  assert.ok(html.includes(game), 'the page loads hordeline.js');
  const hook = `<script>(function () { var ready = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = function () { (${edit})(); if (ready) ready(); }; })();</script>`;
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    if (r.isNavigationRequest() && r.url() === url)
      r.respond({ status: 200, contentType: 'text/html; charset=utf-8', body: html.replace(game, hook + game) });
    else r.continue();
  });
  await page.goto(url, { waitUntil: 'load' });
  return { context, page };
}

/// Frames a second at 844x390 with every monster object of the authored pools in play: `windows`
/// windows of `ms` each, once the crowd has closed on the hero, who stands and fights.
async function floodFigures(browser, url, viewport, windows, ms) {
  const pools = JSON.parse(fs.readFileSync(path.join(kRoot, 'assets/scene/run.json'), 'utf8')).pools;
  const poolTotal = pools.smallMonsters + pools.middleMonsters + pools.bigMonsters;
  const authored = JSON.parse(fs.readFileSync(path.join(kRoot, 'assets/tables/monsterDatas.json'), 'utf8')).length;
  const { context, page } = await openEdited(browser, url, floodTables, viewport);
  try {
    await startRun(page, new Fingers(await page.target().createCDPSession()));
    const kinds = (await dump(page)).run.monsterKinds;
    assert.ok(kinds.length === 4 * authored && kinds.every((k) => k.cool === 0 && k.spawnTime === 0),
              `the page plays the flood table (${kinds.length} kinds)`);
    await waitFor(page, 'the pools to fill', (d) => d.run.active.monsters.total === poolTotal, 20000);
    await sleep(10000);   // the crowd closes on the hero; the drawing surface settles to what the frames allow
    for (let i = 0; i < windows; i++) {
      const w = await runFrameRate(page, ms);
      assert.ok(!w.before.run.isStop && !w.after.run.isStop, 'the run went on through the window');
      console.log(`figure: ${rateLine(w)}, densest field (${poolTotal} pooled; ${monstersLine(w.before, w.after)})`);
    }
  } finally {
    await context.close();
  }
}

/// From navigation to the first frame of the game on a phone's link, in a fresh profile-less page,
/// and the bytes that came over the wire (compressed, headers included) until then.
async function firstFrameThrottled(browser, url) {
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
                    { offline: false, latency: 60, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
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
    const { page, errors } = await openPage(browser);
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
      // A rival ahead, and a score for the page's own account (its own login), for both rows.
      const rival = { email: `rival@${kEmailDomain}`, password: 'rival-password-1' };
      assert.strictEqual((await api(backend.url, 'POST', '/v1/register',
                                    { ...rival, userName: 'Rival', displayName: 'Rival' })).status, 201);
      const rivalToken = (await api(backend.url, 'POST', '/v1/login', rival)).body.token;
      await api(backend.url, 'POST', '/v1/statistics/update', { statistics: [{ name: 'score', value: 321 }] }, rivalToken);
      const email = `${identity.playerId}@${kEmailDomain}`;
      const mine = (await api(backend.url, 'POST', '/v1/login', { email, password: identity.secret })).body.token;
      await api(backend.url, 'POST', '/v1/statistics/update', { statistics: [{ name: 'score', value: 123 }] }, mine);
      await fingers.tap(1, kRankingCard);
      // The dump holds the texts of the first row (one row per "Component.field").
      const shown = await waitFor(page, 'the top row', (d) => d.ui['OutGameManager.RankingPanel'].active &&
                                  d.ui['RankingSloat.nameText'].text === 'Rival', 10000);
      assert.strictEqual(shown.ui['RankingSloat.rankText'].text, '1', 'places are shown from 1');
      assert.strictEqual(shown.ui['RankingSloat.levelText'].text, '321');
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

    if (figures) {
      const early = await runFrameRate(page, 3000);
      console.log(`figure: ${rateLine(early)}, a run ${early.before.run.score.time.toFixed(0)} s in ` +
                  `(${monstersLine(early.before, early.after)})`);
      await floodFigures(browser, url, kPhone, 3, 3000);
      // The same field at one drawing pixel a point: how much of the frame is filling pixels.
      await floodFigures(browser, url, { ...kPhone, deviceScaleFactor: 1 }, 3, 3000);
      const fresh = await firstFrameThrottled(browser, url);
      console.log(`figure: first frame after ${(fresh.ms / 1000).toFixed(2)} s on 10 Mbit/s, 60 ms`);
      console.log(`figure: page transfer ${(fresh.bytes / 1e6).toFixed(3)} MB over the wire until then (${fresh.encodings.join(', ') || 'uncompressed'})`);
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

    await check('a hidden page pauses the run', async () => {
      await startRun(page, fingers);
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
