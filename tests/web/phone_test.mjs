// The browser game on a phone-sized touch screen, driven as a player would: headless Chromium over the
// DevTools protocol (through a pipe, so nothing but Node is needed). Loads the page from a running
// oozeway-backend --web-root, waits for the map, taps level 1 and Play, swipes the level's three-star
// solution from content/levels/certificates.json, sees the win window, reloads and sees level 1's stars
// kept. Screenshots and timings go to the output folder.
//
//   node tests/web/phone_test.mjs --url http://127.0.0.1:PORT/ --out DIR [--chromium PATH] [--size WxH]
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, "..", "..");

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const url = option("--url");
const out = path.resolve(option("--out", "build/web-test"));
const chromiumPath = option("--chromium", "chromium");
if (!url) {
  console.error("usage: node tests/web/phone_test.mjs --url URL --out DIR [--chromium PATH]");
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

// The phone: 360 x 640 CSS pixels at pixel ratio 2 unless --size WxH names another screen.
const [phoneWidth, phoneHeight] = option("--size", "360x640").split("x").map(Number);
const PHONE = { width: phoneWidth, height: phoneHeight, deviceScaleFactor: 2, mobile: true };
const certificates = JSON.parse(fs.readFileSync(path.join(source, "content/levels/certificates.json"), "utf8"));
const level1 = certificates.levels.find((level) => level.level === 1);

// The browser, with a profile of its own that goes with it.
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "oozeway-chromium-"));
const flags = [
  "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--remote-debugging-pipe",
  "--autoplay-policy=document-user-activation-required",
];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
const browser = spawn(chromiumPath, [...flags, "about:blank"], { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
let browserLog = "";
browser.stderr.on("data", (chunk) => { browserLog = (browserLog + chunk).slice(-20000); });

// The DevTools protocol over the pipe: JSON messages ended by NUL.
let nextId = 1;
const waiting = new Map();
const listeners = [];
let received = "";
browser.stdio[4].on("data", (chunk) => {
  received += chunk.toString("utf8");
  let end;
  while ((end = received.indexOf("\0")) >= 0) {
    const message = JSON.parse(received.slice(0, end));
    received = received.slice(end + 1);
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
    } else if (message.method) {
      for (const listener of listeners) listener(message);
    }
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + "\0");
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const pageLog = [];
const timings = {};
let session;
const page = (method, params) => send(method, params, session);

async function evaluate(expression) {
  try {
    const reply = await page("Runtime.evaluate", { expression, returnByValue: true });
    return reply.exceptionDetails ? undefined : reply.result.value;
  } catch (error) {
    // A question asked while the page reloads has no answer; the next one will.
    if (/navigated or closed|context/i.test(error.message)) return undefined;
    throw error;
  }
}

/// Where the game shows a widget (or a field cell: "cell:X,Y"), in CSS pixels.
async function locate(id) {
  const text = await evaluate(
    `typeof Module !== "undefined" && Module.calledRun ? Module.ccall("oozeway_locate", "string", ["string"], [${JSON.stringify(id)}]) : "{}"`);
  return text ? JSON.parse(text) : {};
}

async function until(what, test, seconds) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what}: not within ${seconds} s`);
    await sleep(100);
  }
}

const untilVisible = (id, seconds = 30) =>
  until(`${id} visible`, async () => {
    const found = await locate(id);
    return found.visible && found.interactable !== false ? found : null;
  }, seconds);

async function touch(type, x, y) {
  await page("Input.dispatchTouchEvent", {
    type,
    touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

async function tap(id) {
  const at = await untilVisible(id);
  await touch("touchStart", at.x, at.y);
  await sleep(60);
  await touch("touchEnd", at.x, at.y);
  await sleep(100);
}

const DIRECTIONS = { L: [-1, 0], R: [1, 0], U: [0, -1], D: [0, 1] };

async function swipe(move) {
  const [cell, direction] = move.split(":");
  const at = await until(`cell ${cell}`, async () => {
    const found = await locate(`cell:${cell}`);
    return found.visible ? found : null;
  }, 10);
  const [dx, dy] = DIRECTIONS[direction];
  const length = 40; // CSS pixels: 80 of the game's 720-wide screen on a 360-wide phone
  await touch("touchStart", at.x, at.y);
  for (let step = 1; step <= 4; ++step) {
    await sleep(30);
    await touch("touchMove", at.x + (dx * length * step) / 4, at.y + (dy * length * step) / 4);
  }
  await sleep(30);
  await touch("touchEnd", at.x + dx * length, at.y + dy * length);
  await sleep(1500);
}

async function screenshot(name) {
  const shot = await page("Page.captureScreenshot", { format: "png" });
  fs.writeFileSync(path.join(out, name), Buffer.from(shot.data, "base64"));
}

async function loadToMap(what) {
  const started = Date.now();
  // First the page's files and the game's start (wasm compiled, data unpacked, saved data loaded), then
  // the game's own start-up (login, level downloads) up to the map.
  await until(`${what}: the game's start`, async () => await evaluate("typeof Module !== 'undefined' && Module.calledRun === true"), 60);
  timings[`${what}ToGameStartSeconds`] = (Date.now() - started) / 1000;
  const steps = [];
  await until(`${what}: the map`, async () => {
    // What the splash says, and when it first said it: where start-up spends its time.
    const info = await locate("Splash/Info");
    const said = info.visible ? info.text.replace(/[0-9]+ of/, "N of") : null;
    if (said && (steps.length === 0 || steps[steps.length - 1].said !== said)) {
      steps.push({ said, seconds: (Date.now() - started) / 1000 });
    }
    const found = await locate("Level1");
    return found.scene === "Map" && found.visible && found.interactable;
  }, 60);
  timings[`${what}ToMapSeconds`] = (Date.now() - started) / 1000;
  timings[`${what}Splash`] = steps;
}

async function main() {
  await until("the browser's page", async () => {
    const { targetInfos } = await send("Target.getTargets");
    return targetInfos.find((target) => target.type === "page");
  }, 20).then(async (target) => {
    ({ sessionId: session } = await send("Target.attachToTarget", { targetId: target.targetId, flatten: true }));
  });
  listeners.push((message) => {
    if (message.method === "Runtime.consoleAPICalled") {
      pageLog.push(message.params.args.map((arg) => arg.value ?? arg.description ?? "").join(" "));
    } else if (message.method === "Runtime.exceptionThrown") {
      pageLog.push("exception: " + JSON.stringify(message.params.exceptionDetails));
    }
  });
  await page("Runtime.enable");
  await page("Page.enable");
  await page("Emulation.setDeviceMetricsOverride", PHONE);
  await page("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });

  await page("Page.navigate", { url });
  await loadToMap("pageLoad");
  await screenshot("map.png");
  const frameCost = "Module._oozeway_frame_milliseconds()";
  timings.drawing = await evaluate(`Module.ctx ? "WebGL" : "software (canvas 2D)"`);
  timings.canvasPixels = await evaluate(`Module.canvas.width + " x " + Module.canvas.height`);
  await sleep(2500); // the last 120 frames on the map
  timings.mapFrameMilliseconds = await evaluate(frameCost);
  const rate = await locate("RateWindow/Later");
  if (rate.visible) await tap("RateWindow/Later");

  // Browsers keep sound off until the player touches the page; the first tap must turn it on.
  const audioState = `Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"`;
  timings.audioBeforeTouch = await evaluate(audioState);
  await tap("Level1");
  timings.audioAfterTouch = await until("sound on after the first touch", async () => {
    const state = await evaluate(audioState);
    return state === "running" ? state : null;
  }, 5);
  await tap("LevelStartPopup/Play");
  // Level 1 brings the swipe, so its tutorial comes first: read page by page, as a player would.
  await until("the level", async () => {
    if ((await locate("cell:0,0")).visible) return true;
    const next = await locate("Tutorial/Next");
    if (next.visible && next.interactable) {
      if (!timings.tutorialShown) await screenshot("tutorial.png");
      timings.tutorialShown = true;
      await tap("Tutorial/Next");
      await sleep(400);
    }
    return false;
  }, 30);
  await sleep(2500);
  timings.levelFrameMilliseconds = await evaluate(frameCost);
  await screenshot("level1.png");
  for (const move of level1.threeStarSolution.split(" ")) await swipe(move);
  await untilVisible("WinWindow/Next", 20);
  await sleep(1000);
  await screenshot("win.png");
  if (!(await evaluate(`FS.analyzePath("/assets/sounds/level_music.wav").exists`))) {
    throw new Error("the music package did not arrive");
  }
  timings.winFrameMilliseconds = await evaluate(frameCost);

  // What the win saved must be on IndexedDB before the page goes.
  await sleep(500);
  await until("the saved data written", async () => !(await evaluate("Module.oozewaySyncPending()")), 10);
  await page("Page.reload", {});
  await loadToMap("reload");
  const gold = await until("level 1's stars after the reload", async () => (await locate("Level1/Gold")).visible, 10);
  await screenshot("map-after-reload.png");
  return gold;
}

let failed = 0;
try {
  await main();
  console.log(`web phone test: level 1 won by ${level1.threeStarSolution}, its stars kept after a reload`);
} catch (error) {
  failed = 1;
  console.error(`web phone test failed: ${error.message}`);
  console.error("page log:\n" + pageLog.slice(-40).join("\n"));
  try { await screenshot("failure.png"); } catch {}
}
fs.writeFileSync(path.join(out, "timings.json"), JSON.stringify(timings, null, 2) + "\n");
fs.writeFileSync(path.join(out, "page.log"), pageLog.join("\n") + "\n");
console.log(`web phone test: timings ${JSON.stringify(timings)}; screenshots in ${out}`);
console.log(`${1 - failed} passed, ${failed} failed`);
// Asked to close, the browser ends its helper processes before it exits, so none writes into the profile
// while it is removed (a killed browser leaves them writing for a while).
const exited = new Promise((resolve) => browser.on("exit", resolve));
send("Browser.close").catch(() => {});
if ((await Promise.race([exited.then(() => "exited"), sleep(10000)])) !== "exited") browser.kill();
await Promise.race([exited, sleep(5000)]);
try {
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
} catch (error) {
  console.error(`web phone test: the browser's profile ${profile} stays: ${error.message}`);
}
process.exit(failed);
