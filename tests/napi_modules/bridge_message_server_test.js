// The pipe on which the user interface receives the service's messages.
'use strict';

const assert = require('node:assert/strict');
const { once } = require('node:events');
const path = require('node:path');
const { test } = require('node:test');
const { Worker } = require('node:worker_threads');
const {
    Pipe, Squatter, TrovaneE, bin, call, eventually, observe, push, readLog, runElsewhere, serviceIn, setUpComputer,
    startServer: start, state, stopServer: stop, takeErrors, takeLog,
} = require('./support.js');

test('messages arrive whole, once and in order, until the stop removes the pipe', async () => {
    const { bridge, messages } = start('X');
    const long = 'ä'.repeat(4999) + 'ab';
    const burst = Array.from({ length: 300 }, (_, index) => `message ${index}`);
    for (const message of [long, 'x'.repeat(4096), '', 'ab\0cd', ...burst]) push('X', message);
    await eventually(() => messages.includes(burst.at(-1)));
    assert.deepEqual(messages, [long, 'x'.repeat(4096), 'ab', ...burst]);

    await stop(bridge);
    assert.equal(bridge.checkNamedPipeExist('X'), false);
});

test('only its own user and the system may use the pipe, and no one may serve it before it', async () => {
    const { bridge } = start('Guarded');
    const client = new Pipe('Guarded').connect();
    const access = client.access();
    client.close();
    await stop(bridge);
    assert.match(access, /^D:P\(A;;GA;;;SY\)\(A;;GA;;;S-1-5-21(-\d+)+\)$/);

    // Another process's first: the server says so through its callback, and ends.
    takeLog();
    const squatter = new Pipe('Taken').listen();
    const { bridge: late, messages } = start('Taken');
    await eventually(() => messages.length !== 0);
    assert.deepEqual(messages, ['ERROR_UI_MSG_SERVER_FAILED']);
    assert.deepEqual(takeErrors(), [
        'ERR TrovaneE::_TrovaneEServerThread Failed to Create Pip, error:5',
        'ERR TrovaneE::_TrovaneEServerThread Cannot serve the pipe \\\\.\\pipe\\Taken, error:5',
    ]);
    await stop(late);
    squatter.close();
});

// The clock runs at a tenth of real speed, so that the server's five seconds of tries last long beyond any pause of the
// computer between its first failure and the stop: a server that gave up by itself would say so in the log.
test('a stop ends the tries to serve a name that another process serves, at once and without a word', async () => {
    setUpComputer({ clock: { speed: 0.1 } });
    const squatter = new Pipe('Taken').listen();
    const { bridge, messages } = start('Taken');
    const failed = 'ERR TrovaneE::_TrovaneEServerThread Failed to Create Pip, error:5';
    const lines = [];
    await eventually(() => lines.push(...takeLog()) && lines.includes(failed));
    await stop(bridge);
    assert.deepEqual([...lines, ...takeLog()].filter((line) => line.startsWith('ERR')), [failed]);
    assert.deepEqual(messages, []);
    squatter.close();
});

// Wine lets the squatter's first instance join a name that has instances already, where Windows refuses it; a client may
// connect to such an instance before the squatter drops it, and lose its message there. So only what comes after the
// squatter has given up is counted.
test('no other program takes the name while messages flow, whether it knocks or not', async () => {
    for (const knock of [false, true]) {
        const { bridge, messages } = start('Sought');
        push('Sought', 'served');
        await eventually(() => messages.length === 1);
        const squatter = new Squatter('Sought', knock);
        for (let index = 0; index < 300; index++) push('Sought', `while squatted ${index}`);
        assert.equal(squatter.close(), 0, `knocking: ${knock}`);
        const sent = Array.from({ length: 50 }, (_, index) => `after ${index}`);
        sent.forEach((message) => push('Sought', message));
        await eventually(() => messages.at(-1) === sent.at(-1));
        assert.deepEqual(messages.slice(-sent.length), sent);
        await stop(bridge);
        assert.deepEqual(takeErrors().filter((line) => !line.includes('Broken Pipe')), []);
    }
});

test("requests carry the server's name from its start on", async () => {
    const { bridge } = start('Other');
    const service = new Pipe('OstSVC').listen();
    const answer = call(bridge, 'registerService');
    const request = service.receive();
    service.close();
    await Promise.all([answer, stop(bridge)]);
    assert.equal(request, '{"cmd":"registerName","from":"Other","params":{"uiMsgServerName":"Other"},"to":"SVC"}\n');
});

test('clients that say nothing hold up no message for long, and are dropped', async () => {
    const { bridge, messages } = start('Queue');
    const silent = [new Pipe('Queue').connect(), new Pipe('Queue').connect()];
    const sent = Array.from({ length: 20 }, (_, index) => `while held ${index}`);
    sent.forEach((message) => push('Queue', message));
    await eventually(() => messages.length === sent.length);
    assert.deepEqual(messages, sent);
    const dropped = 'ERR TrovaneE::_ProcessServerResponce No message within 2000 ms, connection dropped';
    assert.deepEqual(takeErrors(), [dropped, dropped]);
    silent.forEach((client) => client.close());
    await stop(bridge);
});

// The second client's message is longer than the pipe's buffer, so its writer waits until the server reads it; only then
// does the first client, which came first, say anything. Read one connection at a time, the first would be dropped.
test('several connections are read at once, and delivered in the order in which they came', async () => {
    const { bridge, messages } = start('Many');
    const first = new Pipe('Many').connect();
    const long = 'b'.repeat(65536);
    const second = new Worker(`
        const { parentPort, workerData } = require('node:worker_threads');
        const { Pipe } = require(workerData.scene);
        new Pipe('Many').connect().send(workerData.long).close();
        parentPort.postMessage('read');`, { eval: true, workerData: { scene: path.join(bin, 'bridge_scene.node'), long } });
    assert.deepEqual(await once(second, 'message'), ['read']);
    first.send('a').close();
    const log = [];
    const settled = () => {
        log.push(...takeLog());
        return messages.length === 2 || log.some((line) => line.includes('No message'));
    };
    await eventually(settled);
    assert.deepEqual(messages, ['a', long]);
    assert.deepEqual(log.filter((line) => line.startsWith('ERR')), []);
    await stop(bridge);
});

test('at most 16 connections are read at once, and a further one waits for a place', async () => {
    const waiting = 'INF TrovaneE::_TrovaneEServerThread max job reached waiting';
    const dropped = 'ERR TrovaneE::_ProcessServerResponce No message within 2000 ms, connection dropped';
    for (const silent of [15, 16]) {
        const { bridge, messages } = start('Crowd');
        const clients = Array.from({ length: silent }, () => new Pipe('Crowd').connect());
        push('Crowd', 'after');
        await eventually(() => messages.length === 1);
        assert.deepEqual(messages, ['after']);
        const lines = takeLog();
        const count = (wanted) => lines.filter((line) => line === wanted).length;
        assert.deepEqual([count(waiting), count(dropped)], [silent + 1 > 16 ? 1 : 0, silent], `${silent} silent`);
        clients.forEach((client) => client.close());
        await stop(bridge);
    }
});

// As docs/ADDONS.md says.
const longest = 32 * 1024 * 1024;

test('a message longer than the longest that the service sends is dropped unread, and the next one comes', async () => {
    const { bridge, messages } = start('Long');
    push('Long', 'f'.repeat(longest));
    push('Long', 'o'.repeat(longest + 1));
    push('Long', 'after');
    await eventually(() => messages.at(-1) === 'after');
    assert.equal(messages.length, 2);
    assert.ok(messages[0] === 'f'.repeat(longest), 'the longest message comes whole');
    assert.deepEqual(takeErrors(), [
        `ERR TrovaneE::_ProcessServerResponce A message of more than ${longest} bytes, connection dropped`,
    ]);
    await stop(bridge);
});

test('a stop returns at once, whatever a client holds', async () => {
    const { bridge, messages } = start('Held');
    const silent = [new Pipe('Held').connect(), new Pipe('Held').connect()];
    await stop(bridge);
    assert.deepEqual(takeErrors(), []);
    assert.equal(bridge.checkNamedPipeExist('Held'), false);
    silent.forEach((client) => client.close());
    assert.deepEqual(messages, []);
});

test('a stop right after the start always returns, and never kills the service', async () => {
    setUpComputer(serviceIn(state.running));
    const bridge = new TrovaneE();
    const stops = [];
    for (let round = 0; round < 100; round++) {
        bridge.startTrovaneMessageServer('Brief', () => {});
        stops.push(stop(bridge));
    }
    await Promise.all(stops);
    assert.deepEqual(observe().launches, []);
    assert.deepEqual(takeErrors(), []);
});

test('a stop without a running server calls back, and wakes nobody', async () => {
    await stop(new TrovaneE());
    assert.deepEqual(takeErrors(), []);

    const logLength = readLog().length;
    const { bridge } = start('');
    await eventually(() => readLog().slice(logLength).includes('Failed to Create Pip, error:'));
    await stop(bridge);
    takeLog();
    await stop(bridge);
    assert.deepEqual(takeLog(), ['INF TrovaneE::StopTrovaneMessageServer StopTrovaneMessageServer called']);
});

test('a second start is refused while the server runs', async () => {
    const { bridge, messages } = start('First');
    assert.throws(() => bridge.startTrovaneMessageServer('Second', () => {}), /already running/);
    push('First', 'still here');
    await eventually(() => messages.length === 1);
    await stop(bridge);
});

test('a server without a callback, and a stop without one, throw and still work', async () => {
    const bridge = new TrovaneE();
    assert.throws(() => bridge.startTrovaneMessageServer('Deaf'));
    push('Deaf', 'lost');
    assert.throws(() => bridge.stopTrovaneMessageServer());
    assert.equal(bridge.checkNamedPipeExist('Deaf'), false);
});

test('a server outlives its object, and ends with the runtime that started it', async () => {
    const worker = new Worker(`
        const { parentPort, workerData } = require('node:worker_threads');
        const { TrovaneE } = require(workerData);
        new TrovaneE().startTrovaneMessageServer('Orphan', (message) => parentPort.postMessage(message));
        gc();
        parentPort.postMessage('started');`, { eval: true, workerData: path.join(bin, 'Vostrel.node') });
    await once(worker, 'message');
    push('Orphan', 'heard');
    assert.deepEqual(await once(worker, 'message'), ['heard']);

    await worker.terminate();
    assert.equal(new TrovaneE().checkNamedPipeExist('Orphan'), false);
});

test('a host ends cleanly after its runtimes have unloaded the addons, and while a server runs', () => {
    const status = runElsewhere(async () => {
        const { once } = require('node:events');
        const { Worker } = require('node:worker_threads');
        const useBoth = () => {
            require('./Lumbrek.node').getOstrivanLocale();
            const bridge = new (require('./Vostrel.node').TrovaneE)();
            bridge.startTrovaneMessageServer('Passing', () => {});
            return new Promise((answered) => bridge.refresh(answered));
        };
        process.exitCode = 1;
        for (let round = 0; round < 3; round++) {
            const worker = new Worker(`(${useBoth})().then(() => process.exit(7))`, { eval: true });
            assert.deepEqual(await once(worker, 'exit'), [7]);
        }
        await useBoth();
        process.exit(0);
    });
    assert.equal(status, 0);
});
