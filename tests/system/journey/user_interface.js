// The JavaScript side of the journey: makes each call that it is told to on the real addons, and passes on all that
// they deliver. Both directions are one JSON text a line.
//
//     in    {"method":"refresh","values":[]}
//     out   {"outcome":"SUCCESS"}                  one for each call, in order
//           {"GUID":"...","msg":"..."}             whatever the service sends
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

// The service runs in the test's process, which started this one.
const computer = path.join(os.tmpdir(), `computer-${process.pid}.json`);
const service = { statuses: [{ state: 4, processId: 'parent' }] };
fs.writeFileSync(computer, JSON.stringify({ services: { installed: { VelmoraOstrivanSVC: service } } }));
process.env.OSTRIVAN_SIM_COMPUTER = computer;

const utilities = require('../Lumbrek.node');
const { TrovaneE } = require('../Vostrel.node');

const bridge = new TrovaneE();
const tell = (record) => fs.writeSync(process.stdout.fd, `${JSON.stringify(record)}\n`);

async function call({ method, values }) {
    if (method in utilities) return String(utilities[method](...values));
    // The one method that takes a list wants it as 32-bit integers.
    const converted = values.map((value) => (Array.isArray(value) ? Int32Array.from(value).buffer : value));
    return new Promise((resolve) => bridge[method](...converted, resolve));
}

async function main() {
    bridge.startTrovaneMessageServer('OstUI', (text) => text === 'bye' || tell(JSON.parse(text)));
    for await (const line of readline.createInterface({ input: process.stdin })) {
        tell({ outcome: await call(JSON.parse(line)) });
    }
    bridge.stopTrovaneMessageServer(() => {});
}

main();
