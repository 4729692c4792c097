// bridge_call: from pushMessage to its callback, against a bare thread that connects, writes and reads the same bytes.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

// This process plays the service, and serves its pipe.
const computer = path.join(os.tmpdir(), `computer-${process.pid}.json`);
const service = { statuses: [{ state: 4, processId: process.pid }] };
fs.writeFileSync(computer, JSON.stringify({ services: { installed: { VelmoraOstrivanSVC: service } } }));
process.env.OSTRIVAN_SIM_COMPUTER = computer;
const { bareCall, report } = require('./bridge_bench.node');
const { TrovaneE } = require('./Vostrel.node');

const rounds = 7;
const callsPerRound = 200;
const goal = 2;

const bridge = new TrovaneE();
const GUID = '{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}';
const msg = '{"HOME_CMD_TYPE":1}';
const request = `${JSON.stringify({ cmd: 'featCMD', from: 'OstUI', params: { GUID, msg }, to: 'SVC' })}\n`;

async function bridgeCall() {
    assert.equal(await new Promise((resolve) => bridge.pushMessage(GUID, msg, resolve)), 'ok');
}

async function millisecondsPerCall(call) {
    const start = performance.now();
    for (let count = 0; count < callsPerRound; count++) await call();
    return (performance.now() - start) / callsPerRound;
}

async function main() {
    let ours = Infinity;
    let yardstick = Infinity;
    for (let round = 0; round < rounds; round++) {
        ours = Math.min(ours, await millisecondsPerCall(bridgeCall));
        yardstick = Math.min(yardstick, await millisecondsPerCall(() => bareCall(request)));
    }
    report('bridge_call', ours, yardstick, goal);
}

main();
