// The user interface's bridge beside a hostile client that holds the service's pipe: it must get its answer as often
// as it asks (the first argument, once by default; the second is the pause between two questions), and must not try to
// kill the service, which runs. It ends with status 0 when it did.
'use strict';

const scene = require('../bridge_scene.node');
const { TrovaneE } = require('../Vostrel.node');

// The service runs in the test's process, which hostile_client.js names.
const service = { statuses: [{ state: 4, processId: Number(process.env.SERVICE_PROCESS) }] };
scene.describe(JSON.stringify({ services: { installed: { VelmoraOstrivanSVC: service } } }));
const bridge = new TrovaneE();
// A name of its own, since the test's interface holds the usual one.
bridge.startTrovaneMessageServer(`OstBridge${process.pid}`, () => {});
const [count, spacing] = [Number(process.argv[2] ?? 1), Number(process.argv[3] ?? 0)];
const failures = [];
// What a callback throws is not seen as the program's failure, so the answers are judged at the end.
const ask = (left) => bridge.queryState((reply) => {
    if (!/^\{"state":"\w+"\}\n$/.test(reply)) failures.push(reply);
    if (left > 1) return setTimeout(() => ask(left - 1), spacing);
    const launches = JSON.parse(scene.observe()).launches;
    if (launches.length !== 0) failures.push(`started ${JSON.stringify(launches)}`);
    if (failures.length !== 0) console.log(`${failures.length} of ${count} failed: ${failures[0]}`);
    process.exitCode = failures.length === 0 ? 0 : 1;
    return bridge.stopTrovaneMessageServer(() => {});
});
ask(count);
