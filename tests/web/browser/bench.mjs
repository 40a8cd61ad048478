// Loading figures of the browser build, as a phone sees them in headless Chromium: the bytes
// downloaded (gzip, as served by scripts/web-serve.py), the time to the first frame with the CPU
// as it is and throttled 4x (median of RUNS fresh loads each), and frames per second while playing.
// Usage: node bench.mjs [WEB_DIR]   env: RUNS (default 5), CHROMIUM
import { spawn, execFileSync } from 'node:child_process';
import { resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const webDir = resolve(process.argv[2] || resolve(root, 'build-web/web'));
const runs = Number(process.env.RUNS || 5);
const executablePath = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

const server = spawn('python3', [resolve(root, 'scripts/web-serve.py'), webDir, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((ok) => {
  let out = '';
  server.stdout.on('data', (c) => { out += c; const m = out.match(/served at (\S+)/); if (m) ok(m[1]); });
});
const browser = await chromium.launch({
  executablePath, headless: true,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
         '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function load(throttle) {
  const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.goto(address);
  await page.waitForFunction(() => window.Module && Module.firstFrameMs, null, { timeout: 60000 });
  const first = await page.evaluate(() => Module.firstFrameMs);
  return { context, page, first, bytes };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const figures = {};
for (const throttle of [1, 4]) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const { context, page, first, bytes } = await load(throttle);
    times.push(first);
    figures.downloadBytes = bytes;
    if (throttle === 1 && i === runs - 1) {
      // Frames per second while the game plays (after the start tap), over five seconds.
      const at = await page.evaluate(() => window.courier.locate('FullscreenButton'));
      await page.touchscreen.tap(at[0], at[1]);
      await page.waitForTimeout(1000);
      const f0 = await page.evaluate(() => [Module.framesShown, performance.now()]);
      await page.waitForTimeout(5000);
      const f1 = await page.evaluate(() => [Module.framesShown, performance.now()]);
      figures.fps = (f1[0] - f0[0]) / ((f1[1] - f0[1]) / 1000);
      figures.canvas = await page.evaluate(() => `${canvas.width}x${canvas.height}`);
    }
    await context.close();
  }
  figures[`firstFrameMs_x${throttle}`] = { median: median(times), all: times.map(Math.round) };
}
await browser.close();
server.kill();

console.log(`download: ${(figures.downloadBytes / 1024).toFixed(1)} KB as served (gzip), budget 450 KB`);
console.log(`first frame: ${Math.round(figures.firstFrameMs_x1.median)} ms median of ${runs} (${figures.firstFrameMs_x1.all.join(', ')}), goal 1000 ms`);
console.log(`first frame, CPU throttled 4x: ${Math.round(figures.firstFrameMs_x4.median)} ms median (${figures.firstFrameMs_x4.all.join(', ')}), goal 3000 ms`);
console.log(`playing: ${figures.fps.toFixed(1)} frames per second at ${figures.canvas} (390x844 CSS px at pixel ratio 3, capped)`);
console.log(`machine: ${execFileSync('nproc', { encoding: 'utf8' }).trim()} cores, load ${execFileSync('cat', ['/proc/loadavg'], { encoding: 'utf8' }).split(' ').slice(0, 3).join(' ')}`);
