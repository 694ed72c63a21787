// Plays the web build in headless Chromium as a phone: a 360x640 screen at 3 device pixels a
// point, touch only. Loads the page, reaches the menu, taps play, draws level 1's hint path with
// a finger, sees the win, reloads and finds the progress kept. Prints the download's size and
// the time to the menu. Needs build/web (scripts/web.sh builds it) and Debian's chromium.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { chromium } from 'playwright-core';

import { startServer } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '../..');
const webDir = process.env.INK_WEB_DIR ?? join(source, 'build/web');
const shots = process.env.INK_WEB_SHOTS ?? join(webDir, 'shots');

// The phone: the game's own 9:16 shape, so that its layout is the one the window shows.
const phone = { width: 360, height: 640, deviceScaleFactor: 3 };
// The game shows 12.8 world units of height, centred on the origin.
const pixelsPerUnit = phone.height / 12.8;
// The menu's play button, where a 540x960 window has it at (270, 650).
const playButton = { x: (270 * phone.width) / 540, y: (650 * phone.height) / 960 };
const downloadBudgetBytes = 5_000_000;

let server;
let context;
let page;
let cdp;
let profile;
let oversized;
let shorter;

function toScreen([x, y]) {
  return { x: phone.width / 2 + x * pixelsPerUnit, y: phone.height / 2 - y * pixelsPerUnit };
}

// Level 1's first hint path in world units, from its file as the game reads it.
function hintPath(level) {
  const file = JSON.parse(readFileSync(join(source, `resources/AllLevel/level${level}.json`)));
  const root = file.objects ? file.objects[0] : file;
  const position = (node, parts) => {
    const [x, y] = node.position ?? [0, 0];
    if (parts.length === 0) return [x, y];
    const child = node.children.find((c) => c.name === parts[0]);
    const [cx, cy] = position(child, parts.slice(1));
    return [x + cx, y + cy];
  };
  const find = (node) => {
    for (const c of node.components ?? []) if (c.drawPoint) return c.drawPoint;
    for (const child of node.children ?? []) {
      const found = find(child);
      if (found) return found;
    }
    return null;
  };
  return find(root).map((path) => position(root, path.split('/')));
}

const nextFrame = () => page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
const status = () => page.evaluate(() => ({ ...document.documentElement.dataset }));
const waitStatus = (key, value, timeout = 30_000) =>
  page.waitForFunction(([k, v]) => document.documentElement.dataset[k] === v, [key, value], {
    timeout,
    polling: 'raf',
  });
// Saves reach the browser's storage a moment after the game writes them.
const savesWritten = () =>
  page.waitForFunction(() => (window.Module.inkguardPendingSaves ?? 0) === 0, null, {
    timeout: 10_000,
  });

async function touch(type, point) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{ x: point.x, y: point.y, id: 1 }],
  });
}

async function tap(point) {
  await touch('touchStart', point);
  await nextFrame();
  await touch('touchEnd', point);
  await nextFrame();
}

// One finger along the points, about 6 points a frame, held at each corner for a frame.
async function draw(points, { shotWhileDrawing } = {}) {
  const screen = points.map(toScreen);
  await touch('touchStart', screen[0]);
  await nextFrame();
  for (let i = 1; i < screen.length; i++) {
    const [a, b] = [screen[i - 1], screen[i]];
    const steps = Math.max(1, Math.round(Math.hypot(b.x - a.x, b.y - a.y) / 6));
    for (let s = 1; s <= steps; s++) {
      await touch('touchMove', { x: a.x + ((b.x - a.x) * s) / steps, y: a.y + ((b.y - a.y) * s) / steps });
      await nextFrame();
    }
    if (i === screen.length - 1 && shotWhileDrawing) await page.screenshot({ path: shotWhileDrawing });
  }
  await touch('touchEnd', screen[screen.length - 1]);
  await nextFrame();
}

function compressedSize(file) {
  return gzipSync(readFileSync(join(webDir, file)), { level: 9 }).length;
}

function chromiumPath() {
  return process.env.INK_CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  // A server whose catalogue is a valid one past the size cap of an answer.
  oversized = mkdtempSync(join(tmpdir(), 'inkguard-oversized-'));
  const info = Array.from({ length: 40_000 }, (_, i) => ({ level: i + 1, prefab: 1 }));
  writeFileSync(join(oversized, 'catalogue.json'), JSON.stringify({ version: '9', info }));
  // The sample server with a catalogue of the built-in one's first twelve levels, so that the
  // page shows which of the two it plays whatever size the built-in catalogue grows to.
  shorter = mkdtempSync(join(tmpdir(), 'inkguard-server-'));
  cpSync(join(source, 'tools/server_sample'), shorter, { recursive: true });
  const builtIn = JSON.parse(readFileSync(join(source, 'resources/TextAsset/LevelAndroid.json')));
  writeFileSync(
    join(shorter, 'catalogue.json'),
    JSON.stringify({ ...builtIn, info: builtIn.info.slice(0, 12) }),
  );
  server = await startServer(webDir, 0, '127.0.0.1', {
    '/server/': shorter,
    '/oversized/': oversized,
  });
  profile = mkdtempSync(join(tmpdir(), 'inkguard-browser-'));
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    viewport: { width: phone.width, height: phone.height },
    deviceScaleFactor: phone.deviceScaleFactor,
    isMobile: true,
    hasTouch: true,
  });
  page = context.pages()[0] ?? (await context.newPage());
  page.on('pageerror', (error) => console.log(`page error: ${error.stack}`));
  cdp = await context.newCDPSession(page);
});

after(async () => {
  await context?.close();
  server?.close();
  for (const folder of [profile, oversized, shorter])
    if (folder) rmSync(folder, { recursive: true, force: true });
});

test('the download stays within its budget', () => {
  const files = ['inkguard.wasm', 'inkguard.data', 'inkguard.js', 'inkguard.html'];
  const sizes = Object.fromEntries(files.map((f) => [f, compressedSize(f)]));
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);
  for (const [file, size] of Object.entries(sizes))
    console.log(`download: ${file} ${(size / 1e6).toFixed(2)} MB compressed`);
  console.log(`download: ${(total / 1e6).toFixed(2)} MB compressed in all (budget 5 MB)`);
  assert.ok(total <= downloadBudgetBytes, `the download is ${total} bytes compressed`);
});

test('a phone plays level 1 to its win with a finger and keeps the progress over a reload', async () => {
  const { port } = server.address();
  await page.goto(`http://127.0.0.1:${port}/inkguard.html`);
  await waitStatus('scene', 'Menu');
  const menuMs = await page.evaluate(() => performance.now());
  console.log(`start-up: menu shown ${(menuMs / 1000).toFixed(2)} s after the page began to load (goal 3 s)`);
  // The canvas fills the screen at the device's pixel density.
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height };
  });
  assert.deepEqual(canvas, { width: phone.width * phone.deviceScaleFactor, height: phone.height * phone.deviceScaleFactor });
  // A fresh browser profile is a first run: nothing is unlocked yet.
  assert.equal((await status()).unlocked, '0');
  await page.waitForTimeout(1500);
  await page.screenshot({ path: join(shots, 'menu.png') });

  await tap(playButton);
  await waitStatus('result', 'playing');
  assert.equal((await status()).level, '1');
  await page.waitForTimeout(1000);
  await draw(hintPath(1), { shotWhileDrawing: join(shots, 'level1-drawing.png') });
  await waitStatus('result', 'won', 20_000);
  await page.waitForTimeout(2500);
  await page.screenshot({ path: join(shots, 'level1-won.png') });
  const won = await status();
  assert.ok(Number(won.unlocked) >= 1, `unlocked after the win: ${won.unlocked}`);

  await savesWritten();
  await page.reload();
  await waitStatus('scene', 'Menu');
  assert.equal((await status()).unlocked, won.unlocked);
});

// The catalogue comes through the browser's fetch: the served one has fewer levels than the
// built-in one.
test("a catalogue server of the page's own origin is fetched through the browser", async () => {
  const { port } = server.address();
  await page.goto(`http://127.0.0.1:${port}/inkguard.html`);
  await waitStatus('scene', 'Menu');
  const builtIn = (await status()).levels;
  const served = String(JSON.parse(readFileSync(join(shorter, 'catalogue.json'))).info.length);
  assert.notEqual(served, builtIn);
  await page.goto(`http://127.0.0.1:${port}/inkguard.html?server=/server/`);
  await waitStatus('scene', 'Menu');
  assert.equal((await status()).levels, served);
  // Another origin is refused by the page, and an answer past the size cap by the game: both
  // leave the built-in catalogue.
  for (const server of [`http://localhost:${port}/server/`, '/oversized/']) {
    await page.goto(`http://127.0.0.1:${port}/inkguard.html?server=${server}`);
    await waitStatus('scene', 'Menu');
    assert.equal((await status()).levels, builtIn, server);
  }
});
