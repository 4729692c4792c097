// A small client of the service: registers with it, asks the dashboard about the drives, and prints what it hears.
// `make demo` runs it against a simulated computer.
'use strict';

const { TrovaneE } = require('../Vostrel.node');

const DASHBOARD = '{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}';
const LIST_DRIVES = { command: 1, reply: 1 };
const SMART_TABLE = { command: 8, reply: 7 };
const REPLY_LIMIT_MS = 60000;

const HEALTH = ['good', 'warning', 'bad', 'unknown'];
const INTERFACES = ['unknown', 'SATA', 'NVMe', 'USB', 'portable'];
const NO_TEMPERATURE = 65535;

const bridge = new TrovaneE();
let onDashboardReply = () => {};

// A promise that fails when `start` has not called back in time.
function within(what, start) {
    return new Promise((resolve, reject) => {
        setTimeout(() => reject(new Error(`no reply to ${what}`)), REPLY_LIMIT_MS).unref();
        start(resolve);
    });
}

// The service acknowledges each request at once, on the connection that carried it.
async function call(method, ...values) {
    const outcome = await within(method, (resolve) => bridge[method](...values, resolve));
    if (outcome !== 'SUCCESS') throw new Error(`${method}: ${outcome}`);
}

// A feature's own reply comes later, on the pipe that this client serves.
async function askDashboard({ command, reply }, members = {}) {
    const request = JSON.stringify({ HOME_CMD_TYPE: command, ...members });
    const answered = within(request, (resolve) => (onDashboardReply = resolve));
    const [answer] = await Promise.all([answered, call('pushMessage', DASHBOARD, request)]);
    if (answer.RESP_TYPE !== reply) throw new Error(`${request} was answered with ${JSON.stringify(answer)}`);
    return answer;
}

function onMessage(text) {
    if (text === 'bye') return;
    const { GUID, msg } = JSON.parse(text);
    // The message is empty when the service has no such feature.
    if (GUID === DASHBOARD) onDashboardReply(JSON.parse(msg || '{}'));
}

function printTable(titles, rows) {
    const widths = titles.map((title, column) => Math.max(title.length, ...rows.map((row) => row[column].length)));
    for (const row of [titles, widths.map((width) => '-'.repeat(width)), ...rows]) {
        console.log(row.map((cell, column) => cell.padEnd(widths[column])).join('  ').trimEnd());
    }
}

async function showDrives() {
    const drives = (await askDashboard(LIST_DRIVES)).BASIC_DISKINFO;
    if (!drives) throw new Error('the dashboard lists no drive');
    console.log('\nDrives (all simulated; no real drive is touched)\n');
    printTable(
        ['Model', 'Interface', 'Capacity', 'Health', 'Temperature', 'Written'],
        drives.map((drive) => [
            drive.MODEL,
            INTERFACES[drive.INTERFACE_TYPE],
            `${Math.round(drive.TOTAL_SPACE / 1e9)} GB`,
            HEALTH[drive.HEALTH_STATUS],
            drive.TEMPERATURE === NO_TEMPERATURE ? 'unknown' : `${drive.TEMPERATURE} C`,
            `${((drive.TBW * 2 ** 40) / 1e12).toFixed(2)} TB`,
        ]),
    );
    return drives;
}

async function showSmartTable(drive) {
    const table = (await askDashboard(SMART_TABLE, { DISK_INDEX: drive.DISK_INDEX })).SMARTINFO;
    if (!table.SMART_VALUE_LIST) throw new Error(`no SMART data from ${drive.MODEL}`);
    console.log(`\nSMART attributes of ${drive.MODEL}\n`);
    printTable(table.SMART_HEADER_LIST, table.SMART_VALUE_LIST);
}

async function main() {
    bridge.startTrovaneMessageServer('OstUI', onMessage);
    try {
        await call('registerService');
        await call('registerFeatModules');
        const drives = await showDrives();
        await showSmartTable(drives[0]);
        await call('unRegisterService');
    } finally {
        bridge.stopTrovaneMessageServer(() => {});
    }
}

main().catch((error) => {
    console.error(`demo failed: ${error.message}`);
    process.exitCode = 1;
});
