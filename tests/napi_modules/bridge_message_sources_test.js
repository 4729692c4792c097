// The interface's own pipe is read only where the service wrote: what another process of the user writes there is
// closed unread, and only a message that came whole reaches JavaScript.
//
// A refusal's line is written once a minute for each process, and the count of those held back comes with a later line,
// so each test looks only at the lines of the processes that it started, or of its own.
'use strict';

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { once } = require('node:events');
const path = require('node:path');
const { test } = require('node:test');
const { setTimeout: sleep } = require('node:timers/promises');
const {
    bin, eventually, push, serviceIn, setUpComputer, startServer, state, stopServer, takeLog, withService,
} = require('./support.js');

const MiB = 1024 * 1024;
// Its process, from a line of the server's refusal; 0 for another line.
const refused = /^ERR TrovaneE::_TrovaneEServerThread Closed a connection unread, as its client(?: is|,) process (\d+)/;
const refusedProcess = (line) => Number(line.match(refused)?.[1] ?? 0);
const refusalsOf = (lines, processes) => lines.filter((line) => processes.includes(refusedProcess(line)));
// The messages, each by its start and length, so that a failure does not print megabytes.
const shapes = (messages) => messages.map((message) => `${message.slice(0, 12)}… ${message.length}`);

test("a connection is read only while its client is the service's process, of the service's account", async () => {
    const { bridge, messages } = startServer('Own');
    const lines = [];
    for (const [service, reason] of [
        [{ statuses: [{ state: state.stopped }] }, `its client is process ${process.pid}, the service's is 0`],
        [{ statuses: [{ state: state.running, processId: process.pid }], account: 'S-1-5-18' },
            new RegExp(`its client, process ${process.pid}, runs as S-1-5-[-\\d]+, the service as S-1-5-18$`)],
    ]) {
        setUpComputer(withService(service));
        push('Own', 'unread');
        const seen = (line) => (typeof reason === 'string' ? line.endsWith(reason) : reason.test(line));
        await eventually(() => lines.push(...refusalsOf(takeLog(), [process.pid])) && lines.some(seen));
    }
    assert.equal(lines.length, 2, lines.join('\n'));

    setUpComputer(serviceIn(state.running));
    push('Own', 'read');
    await eventually(() => messages.length !== 0);
    assert.deepEqual(messages, ['read']);
    await stopServer(bridge);
});

// Each writer connects again and again, and writes "hostile" and a message longer than any that the service sends in
// turn; the service's lists come meanwhile, each longer than the pipe's buffer, so that it is read while they write.
// The clock stands still during the flood, so that all of it falls within one minute of the log, however slow the
// computer; then it runs fast past the minute, and the next line of the log brings the counts.
test("16 other processes' floods are closed unread, and every one of the service's lists comes whole", async () => {
    setUpComputer({ clock: { speed: 0, skipPauses: true } });
    const { bridge, messages } = startServer('OstUI');
    const flood = `
        const flood = new (require(process.env.SCENE).Flood)('OstUI', Number(process.env.LONG_BYTES));
        const started = setInterval(() => {
            if (flood.connections() === 0) return;
            clearInterval(started);
            process.send('flooding');
        }, 10);
        process.once('message', () => process.send(flood.close(), () => process.exit(0)));`;
    const env = { ...process.env, SCENE: path.join(bin, 'bridge_scene.node'), LONG_BYTES: String(64 * MiB) };
    const writers = Array.from({ length: 16 },
        () => spawn(process.execPath, ['-e', flood], { env, stdio: ['ignore', 'inherit', 'inherit', 'ipc'] }));
    let connections = [];
    try {
        await Promise.all(writers.map((writer) => once(writer, 'message')));
        const lists = Array.from({ length: 5 }, (_, index) => `{"list":${index},"rows":"${'r'.repeat(MiB)}"}`);
        for (const list of lists) push('OstUI', list);
        await eventually(() => messages.length >= lists.length);
        const ended = writers.map(async (writer) => {
            writer.send('end');
            return (await once(writer, 'message'))[0];
        });
        connections = await Promise.all(ended);
        assert.ok(connections.every((count) => count > 0));
        assert.deepEqual(shapes(messages), shapes(lists));
        assert.ok(messages.every((message, index) => message === lists[index]));
    } finally {
        writers.forEach((writer) => writer.kill());
    }

    // One line for each writer within the minute, and nothing else went wrong.
    const processes = writers.map((writer) => writer.pid);
    const lines = takeLog().filter((line) => line.startsWith('ERR') && refusedProcess(line) !== process.pid);
    assert.deepEqual(refusalsOf(lines, processes), lines);
    assert.deepEqual(lines.map(refusedProcess).sort(), [...processes].sort());

    // Past the minute, the stop's line brings each writer's count of the connections closed since its first. The last
    // connection that any writer made may have been left to the stop.
    setUpComputer({ clock: { speed: 1000 } });
    await sleep(100);
    await stopServer(bridge);
    const counted = / \(and (\d+) more like it since the last/;
    const later = takeLog().filter((line) => line.startsWith('ERR'));
    assert.deepEqual(refusalsOf(later, processes), later);
    processes.forEach((writer, index) => {
        const [line, ...more] = refusalsOf(later, [writer]);
        assert.deepEqual(more, [], writer);
        // The first line, then the last one held back in place of the others.
        const closed = line === undefined ? 1 : 2 + Number(line.match(counted)?.[1] ?? 0);
        assert.ok(closed === connections[index] || closed === connections[index] - 1,
            `${writer}: ${closed} closed of ${connections[index]}, ${line}`);
    });
});

// The service runs in a child here, which is ended while it writes a long message: by then the server has read a part
// of it, or none of it, or all. The pause before the end is sought until a part was read, halfway between the last one
// that was too short and the last one that was too long, so that it closes in on a narrow window rather than jumping
// across it. After each round this process is the service again, and its message, delivered after whatever came
// before it, closes the round.
test("a message that its writer's end cut short is dropped, and the log says how much of it came", async () => {
    const writer = `
        const pipe = new (require(process.env.SCENE).Pipe)('Cut');
        const long = 'c'.repeat(Number(process.env.LONG_BYTES));
        process.once('message', () => {
            pipe.connect();
            process.send('writing', () => pipe.send(long));
        });
        process.send('ready');`;
    const long = 'c'.repeat(30 * MiB);
    const env = { ...process.env, SCENE: path.join(bin, 'bridge_scene.node'), LONG_BYTES: String(long.length) };
    const { bridge, messages } = startServer('Cut');
    const cutShort = /^ERR TrovaneE::_ProcessServerResponce Broken Pipe err:109, the (\d+) bytes of a message cut short/;
    const outcomes = [];
    let [tooShortMs, tooLongMs] = [0, Infinity];
    for (let pauseMs = 100; outcomes.length < 16 && !outcomes.includes('cut');) {
        const child = spawn(process.execPath, ['-e', writer], { env, stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
        await once(child, 'message');
        setUpComputer(serviceIn(state.running, child.pid));
        child.send('go');
        await once(child, 'message');
        await sleep(pauseMs);
        child.kill();
        await once(child, 'exit');

        const delivered = messages.length;
        setUpComputer(serviceIn(state.running));
        push('Cut', 'settled');
        await eventually(() => messages.at(-1) === 'settled');
        const cut = takeLog().map((line) => line.match(cutShort)?.[1]).find(Boolean);
        assert.ok(!cut || Number(cut) < long.length, cut);
        const whole = messages.length - delivered === 2;
        outcomes.push(whole ? 'whole' : cut ? 'cut' : 'none');
        if (whole) tooLongMs = pauseMs;
        if (!whole && !cut) tooShortMs = pauseMs;
        pauseMs = tooLongMs === Infinity ? pauseMs * 2 : (tooShortMs + tooLongMs) / 2;
    }
    assert.ok(outcomes.includes('cut'), `no writer was ended while its message was read: ${outcomes}`);
    assert.deepEqual(shapes(messages.filter((message) => message !== 'settled')),
        shapes(Array(outcomes.filter((outcome) => outcome === 'whole').length).fill(long)));
    assert.ok(messages.every((message) => message === 'settled' || message === long));
    await stopServer(bridge);
});
