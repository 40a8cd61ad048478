// The browser build played as a phone would: headless Chromium (Debian's, driven by playwright-core)
// with touch, a 390x844 screen at pixel ratio 3, against the page served by scripts/web-serve.py.
// Needs the built page: COURIER_WEB_DIR (default build-web/web). CHROMIUM picks the browser
// (default: chromium on PATH). COURIER_ARTIFACTS (default build-web/artifacts) gets the screenshots.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const webDir = resolve(root, process.env.COURIER_WEB_DIR || 'build-web/web');
const artifacts = resolve(root, process.env.COURIER_ARTIFACTS || 'build-web/artifacts');
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

let server;
let address;
let browser;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH; install it (scripts/deps.sh webtest) or set CHROMIUM');
}

before(async () => {
  assert.ok(existsSync(join(webDir, 'courier.wasm')), `${webDir} has no built page; run scripts/web.sh --build-only`);
  mkdirSync(artifacts, { recursive: true });
  server = spawn('python3', [join(root, 'scripts/web-serve.py'), webDir, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  address = await new Promise((ok, fail) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/served at (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) ok(m[1]);
    });
    server.on('exit', (code) => fail(new Error(`web-serve.py exited with ${code}`)));
  });
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // This machine has no network but loopback: keep Chromium from trying to reach its services.
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
           '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

// A phone with a fresh profile; every console error and page error is kept, and navigator.vibrate
// records its patterns (headless Chromium has no vibration motor).
async function openPhone() {
  const context = await browser.newContext(phone);
  await context.addInitScript(() => {
    window.vibrations = [];
    Object.defineProperty(Navigator.prototype, 'vibrate', {
      configurable: true,
      value: function (pattern) { window.vibrations.push(Array.from([].concat(pattern))); return true; },
    });
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  return { context, page, errors };
}

async function load(page) {
  await page.goto(address);
  await page.waitForFunction(() => window.Module && Module.framesShown > 2, null, { timeout: 30000 });
}

const dump = (page) => page.evaluate(() => window.courier.dump());

async function frames(page, n) {
  const start = await page.evaluate(() => Module.framesShown);
  await page.waitForFunction((target) => Module.framesShown >= target, start + n, { timeout: 30000 });
}

function component(state, type, objectName) {
  let found;
  const walk = (o) => {
    for (const c of o.components || []) if (c.type === type && (!objectName || o.name === objectName)) found ??= c;
    for (const child of o.children || []) walk(child);
  };
  state.objects.forEach(walk);
  assert.ok(found, `no ${type} in the dump`);
  return found;
}

async function tapObject(page, name) {
  const at = await page.evaluate((n) => window.courier.locate(n), name);
  assert.ok(at, `${name} is not on the page`);
  await page.touchscreen.tap(at[0], at[1]);
  await frames(page, 3);
}

async function hide(page) {
  // As a phone does when the player switches apps: the page becomes hidden, then pagehide.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
  });
}

async function show(page) {
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

const saved = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('courier-fleet')));

test('a phone plays, saves, restores, plays offline and turns sideways', async () => {
  const { context, page, errors } = await openPhone();
  await load(page);
  const canvas = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
  assert.deepEqual(canvas.slice(2), [390, 844]);
  // The pixel ratio 3 is capped at 2, and the backing store at 720x1280's pixel count.
  const ratio = Math.min(2, Math.sqrt((720 * 1280) / (390 * 844)));
  assert.deepEqual(canvas.slice(0, 2), [Math.round(390 * ratio), Math.round(844 * ratio)], 'the backing store follows the page');

  // The start tap starts the game with one motor.
  let state = await dump(page);
  assert.equal(component(state, 'GManager').isGameActive, false);
  await tapObject(page, 'FullscreenButton');
  state = await dump(page);
  assert.equal(component(state, 'GManager').isGameActive, true);
  assert.equal(component(state, 'GManager').fleet.length, 1);
  // The start tap is the gesture that lets the page's sound play.
  const sound = await page.evaluate(() => (typeof AL === 'undefined' || !AL.currentCtx ? 'none' : AL.currentCtx.audioCtx.state));
  assert.notEqual(sound, 'suspended');

  // A tap on the road boosts the fleet: the motor speeds up.
  const base = component(state, 'SpeedUp').baseSpeed;
  await tapObject(page, 'TapArea');
  state = await dump(page);
  assert.ok(component(state, 'GManager').fleet[0].speed > base, `speed ${component(state, 'GManager').fleet[0].speed} after a boost`);

  // A drag sideways pans the camera; a tap does not move it.
  const camera = component(state, 'PerspectivePan', 'PathCam0').cameraX;
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  await touch('touchStart', 300, 500);
  for (let x = 290; x >= 120; x -= 17) {
    await touch('touchMove', x, 500);
    await frames(page, 1);
  }
  await touch('touchEnd');
  await frames(page, 3);
  state = await dump(page);
  assert.notEqual(component(state, 'PerspectivePan', 'PathCam0').cameraX, camera, 'the drag moved the camera');

  // Hiding the page pauses the game and saves it.
  await hide(page);
  state = await dump(page);
  assert.equal(state.paused, true);
  let store = await saved(page);
  assert.equal(store.format, 1);
  assert.equal(store.values.MotorsCount.value, 1);
  assert.equal(store.values.Motor0.value, 1);
  await show(page);
  await frames(page, 2);
  assert.equal((await dump(page)).paused, false);

  // Money for a purchase, as a saved game that earned it; the reload restores fleet and money.
  await hide(page);
  await page.evaluate(() => {
    const s = JSON.parse(localStorage.getItem('courier-fleet'));
    s.values.Money = { type: 'float', value: 5000 };
    localStorage.setItem('courier-fleet', JSON.stringify(s));
  });
  await load(page);
  await tapObject(page, 'FullscreenButton');
  state = await dump(page);
  assert.equal(component(state, 'GManager').fleet.length, 1, 'the saved fleet is back');
  assert.equal(component(state, 'MoneyManager').money, 5000, 'the saved money is back');

  // Buying a motor: two motors, the price paid, and the purchase's vibration.
  await page.evaluate(() => { window.vibrations.length = 0; });
  await tapObject(page, 'Upgrade1');
  state = await dump(page);
  assert.equal(component(state, 'GManager').fleet.length, 2);
  assert.ok(component(state, 'MoneyManager').money < 5000);
  const vibrations = await page.evaluate(() => window.vibrations);
  assert.ok(vibrations.some((p) => JSON.stringify(p) === '[18]'), `RigidImpact's pattern among ${JSON.stringify(vibrations)}`);
  await page.screenshot({ path: join(artifacts, 'phone-portrait.png'), scale: 'css' });

  // Offline, the service worker's copy loads and plays; the saved game is there.
  await hide(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready, null, { timeout: 10000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await load(page);
  await tapObject(page, 'FullscreenButton');
  state = await dump(page);
  assert.equal(component(state, 'GManager').fleet.length, 2, 'offline, the game restores the two motors');
  await context.setOffline(false);

  // Sideways: the backing store follows the page, so the picture keeps its shape.
  await page.setViewportSize({ width: 844, height: 390 });
  await frames(page, 5);
  const turned = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
  assert.deepEqual(turned.slice(2), [844, 390]);
  assert.ok(Math.abs(turned[0] / turned[1] - turned[2] / turned[3]) < 0.01, `backing ${turned} keeps the page's shape`);
  state = await dump(page);
  assert.ok(state.screen.width < state.screen.height, 'the game stays a portrait column');
  await page.screenshot({ path: join(artifacts, 'phone-landscape.png'), scale: 'css' });

  assert.deepEqual(errors, [], 'no console errors');
  await context.close();
});

test('a damaged saved game is kept aside and the game starts fresh', async () => {
  const { context, page, errors } = await openPhone();
  // Another file of the page's origin, so that no game runs (and saves) while the store is damaged.
  await page.goto(address + 'manifest.webmanifest');
  await page.evaluate(() => localStorage.setItem('courier-fleet', '{"format":1,"values":{"Money":'));
  const warnings = [];
  page.on('console', (m) => warnings.push(m.text()));
  await load(page);
  assert.equal(await page.evaluate(() => localStorage.getItem('courier-fleet.damaged')), '{"format":1,"values":{"Money":');
  assert.ok(warnings.some((w) => w.includes('is damaged')), 'the damage is reported');
  await tapObject(page, 'FullscreenButton');
  const state = await dump(page);
  assert.equal(component(state, 'GManager').fleet.length, 1);
  assert.equal(component(state, 'MoneyManager').money, 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('on a desktop browser the mouse is the pointer, and the other scenes load', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await load(page);
  const at = await page.evaluate(() => window.courier.locate('FullscreenButton'));
  await page.mouse.click(at[0], at[1]);
  await frames(page, 3);
  let state = await dump(page);
  assert.equal(component(state, 'GManager').isGameActive, true, 'a click starts the game');
  for (const scene of ['walker', 'runner']) {
    await page.goto(`${address}?scene=${scene}`);
    await page.waitForFunction(() => window.Module && Module.framesShown > 2, null, { timeout: 30000 });
    state = await dump(page);
    assert.equal(state.scene.name, scene);
  }
  assert.deepEqual(errors, [], 'no console errors');
  await context.close();
});
