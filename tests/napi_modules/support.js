// What the addons' tests share. Each test gets an empty simulated computer, and fails when it leaves a handle open
// or when a call was not answered exactly once.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { afterEach, beforeEach } = require('node:test');
const { setTimeout: sleep } = require('node:timers/promises');

const bin = path.dirname(__dirname);
const scene = require('../bridge_scene.node');
const { TrovaneE } = require('../Vostrel.node');

const state = { stopped: 1, startPending: 2, stopPending: 3, running: 4, paused: 7 };
const kill = { verb: 'open', file: 'cmd.exe', parameters: '/C taskkill /f /im VelmoraOstrivanSVC.exe', hidden: true };

const observe = () => JSON.parse(scene.observe());
const withService = (service) => ({ services: { installed: { VelmoraOstrivanSVC: service } } });
// The service as the service manager describes it: by default, this process serves its pipe.
const serviceIn = (serviceState, processId = process.pid) => withService({ statuses: [{ state: serviceState, processId }] });
// A computer whose service runs in this process, unless the description says otherwise.
const setUpComputer = (description) => scene.describe(JSON.stringify({ ...serviceIn(state.running), ...description }));

// The limit only ends a test that has failed, so it is generous.
async function eventually(condition) {
    for (const end = Date.now() + 60000; !condition(); await sleep(2)) {
        assert.ok(Date.now() < end, `never came true: ${condition}`);
    }
}

const answerCounts = [];
process.on('exit', () => assert.deepEqual(answerCounts.filter(({ count }) => count !== 1), []));

// How long a call may go unanswered, in real time: a fault ends the test with what did not happen, well before the
// test's own limit.
const answerLimitMs = 60000;

// A callback that must be called exactly once before the process ends; `answer` resolves with its argument, or rejects
// when no answer came within the limit.
function expectAnswer(label) {
    const tally = { label, count: 0 };
    answerCounts.push(tally);
    let callback;
    const answer = new Promise((resolve, reject) => {
        const unanswered = () => reject(new Error(`${label} was not answered within ${answerLimitMs} ms`));
        const limit = setTimeout(unanswered, answerLimitMs);
        callback = (...values) => {
            tally.count += 1;
            clearTimeout(limit);
            resolve(values.length === 1 ? values[0] : values);
        };
    });
    answer.catch(() => {});  // a caller that does not await the answer still has it counted at exit
    return { callback, answer };
}

function call(bridge, method, ...values) {
    const { callback, answer } = expectAnswer(method);
    assert.equal(bridge[method](...values, callback), true);
    return answer;
}

function readLog(folder = path.join(bin, 'Log')) {
    const names = fs.existsSync(folder) ? fs.readdirSync(folder).filter((name) => name.startsWith('VOUI_')) : [];
    return names.sort().map((name) => fs.readFileSync(path.join(folder, name), 'utf8')).join('');
}

let knownLogLength = 0;

// The lines since the test began, or since the last call, as "<level> <function> <message>".
function takeLog() {
    const log = readLog();
    const added = log.slice(knownLogLength);
    knownLogLength = log.length;
    const [, ...lines] = added.split(/^\d\d-\d\d-\d{4} \d\d:\d\d:\d\d /m);
    return lines.map((line) => line.replace(/^(\w+) +OSTUI +(\S+) +\d+ +(.*)\n$/s, '$1 $2 $3'));
}

const takeErrors = () => takeLog().filter((line) => line.startsWith('ERR'));

// Copies files of bin/ into a folder of their own.
function install(folder, ...files) {
    fs.mkdirSync(folder, { recursive: true });
    for (const file of files) fs.copyFileSync(path.join(bin, file), path.join(folder, path.basename(file)));
}

// Runs a function, which must not use anything around it, in another process; gives the exit status.
function runElsewhere(script, { host = process.execPath, cwd = bin } = {}) {
    const source = `const assert = require('node:assert/strict'); (${script})();`;
    return spawnSync(host, ['-e', source], { cwd, stdio: 'ignore', timeout: 120000 }).status;
}

// One message on a connection of its own, as the service sends them.
const push = (name, message) => new scene.Pipe(name).connect().send(message).close();

// The message servers that startServer() started and no stopServer() has ended yet.
const running = new Set();

async function stopServer(bridge) {
    running.delete(bridge);
    assert.deepEqual(await call(bridge, 'stopTrovaneMessageServer'), []);
}

// A server on that pipe, and the messages that it delivers.
function startServer(name) {
    const bridge = new TrovaneE();
    const messages = [];
    assert.equal(bridge.startTrovaneMessageServer(name, (message) => messages.push(message)), true);
    running.add(bridge);
    return { bridge, messages };
}

beforeEach(() => {
    setUpComputer({});
    takeLog();
});
// A running server keeps the process alive: a test that fails before its stop would otherwise end only at its limit.
afterEach(async () => {
    for (const bridge of running) await stopServer(bridge);
});
afterEach(() => eventually(() => observe().openHandles === 0));

module.exports = {
    CrowdedPipe: scene.CrowdedPipe, Flood: scene.Flood, Pipe: scene.Pipe, Squatter: scene.Squatter, TrovaneE, bin, call,
    eventually, expectAnswer, install, kill, observe, push, readLog, runElsewhere, serviceIn, setUpComputer, startServer,
    state, stopServer, takeErrors, takeLog, withService,
};
