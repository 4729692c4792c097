// A local user's program that speaks to the service's pipe directly, with what no user interface sends.
//
//     node hostile_client.js BATCH
//
// It ends with status 0 when every reply was one that the protocol allows; hostile_client_test.cpp looks at the service
// and at the computer after each batch.
'use strict';

const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const path = require('node:path');
const { Worker, isMainThread, workerData, parentPort } = require('node:worker_threads');

const pipes = require('../hostile_pipes.node');

// The test, which serves the service's pipe, started the first process of this script; the others inherit its word.
process.env.SERVICE_PROCESS ??= String(process.ppid);

const secret = 'Hostile-Secret-7f3a';  // every password, PSID and key below; it must never reach a log
const self = `Hostile${process.pid}`;
const reasons = [
    'not a request', 'too long', 'bad client name', 'unknown command', 'bad parameter', 'not offered', 'failed', 'busy',
];
const pause = (milliseconds) => Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, milliseconds);

const request = (cmd, members = {}, from = self) => `${JSON.stringify({ cmd, from, to: 'SVC', ...members })}\n`;
const refusal = (reason) => `${JSON.stringify({ error: reason })}\n`;

// The reply must be an acknowledgement, a JSON object that is no error, or one of the protocol's refusals.
function allowed(reply) {
    if (reply === '') return true;
    try {
        const value = JSON.parse(reply);
        return value !== null && typeof value === 'object' && !Array.isArray(value) &&
            (!('error' in value) || reasons.includes(value.error));
    } catch {
        return false;
    }
}

function call(bytes, how) {
    const reply = pipes.call(bytes, how);
    if (how === undefined) assert.ok(reply !== null && allowed(reply), `${String(bytes).slice(0, 200)} -> ${reply}`);
    return reply;
}

// Requests under the name of the interface, which the test's own client holds and serves.
const interfaceName = 'OstUI';
const asInterface = [
    ['unregisterName', { params: { uiMsgServerName: interfaceName } }],
    ['registerName', { params: { uiMsgServerName: interfaceName } }],
    ['registerFeatCB', { params: { uiMsgServerName: interfaceName, featMsgCallbacks: ['{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}'] } }],
    ['featCMD', { params: { GUID: '{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}', msg: '{"HOME_CMD_TYPE":1}' } }],
    ['queryState', {}],
];
const serviceSender = '{0A761AD8-D914-49BE-B937-06688ACA8FA3}';

// Further processes of this script, in one of the helper batches below, and a promise that they are all ready: each
// says so once, as `ready` does, and then keeps its state until it is killed.
const helpers = (batch, count) => Array.from({ length: count }, () => spawn(process.execPath, [__filename, batch], {
    cwd: path.dirname(__dirname), stdio: ['inherit', 'inherit', 'inherit', 'ipc'],
}));
const allReady = (children) => Promise.all(children.map((child) => new Promise((resolve, reject) => {
    child.once('message', resolve);
    child.once('exit', (code) => reject(new Error(`a helper ended first, with ${code}`)));
})));
const ready = (milliseconds) => process.send('ready', () => pause(milliseconds));
// Runs `then` once the helpers are ready, and kills them however it ends.
const whenReady = (children, then) => allReady(children).then(then).finally(() => children.forEach((child) => child.kill()));
const bridgeScript = (script, ...args) => spawnSync(process.execPath, [path.join(__dirname, script), ...args], {
    cwd: path.dirname(__dirname), stdio: 'inherit', timeout: 200000,
});

// A client that serves its own pipe, and tries for half a minute to register: the reply that it got last.
function registerLate() {
    const name = `${self}Late`;
    const listener = new pipes.Listener(name);
    let reply;
    for (const end = Date.now() + 30000; Date.now() < end; pause(100)) {
        reply = call(request('registerName', { params: { uiMsgServerName: name } }, name));
        if (reply === '') break;
    }
    call(request('unregisterName', { params: { uiMsgServerName: name } }, name));
    listener.close();
    return reply;
}

// Registers four names and serves their pipes until the service has looked at each that it took, then does `then`
// ('close' or 'pause') to every listener, tells its parent the names that it took, and keeps its state until killed.
function servedOnce(then) {
    const names = Array.from({ length: 4 }, (_, number) => `${self}d${number}`);
    const listeners = names.map((name) => new pipes.Listener(name));
    const register = (name) => call(request('registerName', { params: { uiMsgServerName: name } }, name));
    const taken = names.filter((name) => register(name) === '');
    // A connection ends only after the service has asked who serves the pipe.
    until(() => names.every((name, number) => !taken.includes(name) || listeners[number].connections() > 0));
    listeners.forEach((listener) => listener[then]());
    process.send(taken, () => pause(120000));
}

// Waits up to two minutes for the condition.
function until(condition) {
    for (const end = Date.now() + 120000; !condition(); pause(50)) assert.ok(Date.now() < end, `never: ${condition}`);
}

// A request refused with exactly that reason.
const refused = (bytes, reason) => assert.equal(call(bytes), refusal(reason), String(bytes).slice(0, 200));

// A feature's request, tried again while the feature has as many waiting as it takes.
function push(guid, msg, from = self) {
    for (let tries = 0; ; ++tries) {
        const reply = call(request('featCMD', { params: { GUID: guid, msg } }, from));
        if (reply !== refusal('busy') || tries === 1200) return reply;
        pause(50);
    }
}

const features = [
    { guid: '{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}', command: 'HOME_CMD_TYPE', index: 'DISK_INDEX' },
    { guid: '{53260849-44F7-45A1-9E30-C39CC5A28BC9}', command: 'DD_CMD_TYPE', index: 'DD_DISK_INDEX' },
    { guid: '{91114E24-AF7D-4A28-BEAC-4476DBED2275}', command: 'PB_CMD_TYPE', index: 'DEVINDEX', inside: 'PB_DEV_INFO' },
    { guid: '922A863F-0E8E-41EE-BCD4-BAAB64CBCDF4', command: 'CMD_TYPE', index: 'DISK_INDEX' },
    { guid: '{E68FF071-2300-4CD7-BC25-6FF2C87C6A72}', command: 'OVGP_MSG_ID', index: 'DISKINDEX', text: 'OVGP_BODY' },
    { guid: '{FB16429C-68FC-4D1C-9CF1-9A5FA7EB45EB}', command: 'PO_CMD_TYPE', index: 'PO_DISK_INDEX' },
    { guid: 'B75048EA-C7F7-4BD3-8016-8C6A4286B7CF', command: 'SE_CMD_TYPE', index: 'SE_DISK_INDEX' },
    { guid: '{5F7F0184-9B27-4241-9726-387F1C165AFB}', command: 'SC_CMD_TYPE', index: 'DISK_INDEX' },
    { guid: '{1E07B29A-BF4B-4BBB-A175-C8A3C12BB9C3}', command: 'DS_CMD_TYPE', index: 'DS_DEVINDEX', inside: 'DS_DISK_INFO' },
    { guid: '{7DF693A6-32BA-4220-AF97-B7E817247D92}', command: 'PR_CMD_TYPE', index: 'PR_DISK_INDEX' },
    { guid: '{3E0CE986-B0CD-4455-873A-DCF50CA7D99D}', command: 'CMD_TYPE', index: 'diskIndex', also: { useIndex: true } },
    { guid: '{C29B9DA0-C507-4409-9FF4-FD7864C14428}', command: 'FIT_CMD_TYPE', index: 'DISK_INDEX' },
    { guid: '3BA4AC05-1819-42B1-AC87-1FCD78F25C96', command: 'FB_CMD_TYPE', index: 'DISK_INDEX' },
];

// A feature's request with that command and disk index, wherever the feature expects them.
function featureRequest({ command, index, inside, text, also = {} }, type, diskIndex) {
    const secrets = { PR_PSID: secret, psid: secret, d: secret, e: secret, password: secret };
    const where = { [index]: diskIndex };
    if (inside) return JSON.stringify({ [command]: type, [inside]: where, ...also, ...secrets });
    if (text) return JSON.stringify({ [command]: type, [text]: JSON.stringify(where), ...also, ...secrets });
    return JSON.stringify({ [command]: type, ...where, ...also, ...secrets });
}

// Not JSON, no object, or JSON that no feature can read. The last ones are valid JSON text that jsoncpp gets whole.
const garbage = [
    'not json', '[]', 'null', '"text"', '{}', '{"X":1}', '{"CMD_TYPE":', '[1,2', '\u0000{}', `{"a":"${'\u00e9'.repeat(9000)}"}`,
    '['.repeat(10000) + ']'.repeat(10000), `{"k":"${secret}\u0000"}`,
];
const badTypes = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 23, 24, 99, -1, 2.5, '1', true, null,
    4294967297, 1e300];
// Not null: several features take a missing index for disk 0, which their requests allow.
const badIndexes = [-1, 255, 256, 4294967296, 0.5, '0', true];

const batches = {
    // What no parser of the protocol may take.
    framing() {
        const plain = request('queryState');
        const padded = (length) => request('queryState', { pad: 'x'.repeat(length - request('queryState', { pad: '' }).length) });
        for (const [bytes, reason] of [
            ['SECRET', 'not a request'],
            [Buffer.from([0xff, 0xfe, 0x00, 0x41]), 'not a request'],
            [Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(plain)]), 'not a request'],
            ...['-', '01', '00', '+1', '5.', '.5', '1e', '0x1'].map((number) =>
                [plain.replace('{', `{"x":${number},`), 'not a request']),
            [plain.replace('{', '{"x":"\t",'), 'not a request'],
            [plain.replace('{', '{"x":"\\x",'), 'not a request'],
            ['[]', 'not a request'], ['1', 'not a request'], ['"queryState"', 'not a request'], ['null', 'not a request'],
            ['', 'not a request'],
            [`${plain.trim()} x`, 'not a request'],
            [plain.trim() + plain, 'not a request'],
            [`/*${secret}*/${plain}`, 'not a request'],
            [`${plain.trim()}// c`, 'not a request'],
            [request('queryState').replace('{', `{"cmd":"${secret}",`), 'not a request'],
            [Buffer.concat([Buffer.from(plain.slice(0, -3)), Buffer.from([0xc3, 0x28]), Buffer.from('"}')]),
                'not a request'],
            ['['.repeat(60000), 'not a request'],
            ['['.repeat(100000) + ']'.repeat(100000), 'too long'],
            ['{"a":'.repeat(10000) + '1' + '}'.repeat(10000), 'not a request'],
            [padded(64 * 1024 + 1), 'too long'],
            ['x'.repeat(10 * 1024 * 1024), 'too long'],
            [request('queryState', {}, '.Hostile'), 'bad client name'],
            [request('queryState', {}, 'Hostile.'), 'bad client name'],
            [request('queryState', {}, '..\\..\\Hostile'), 'bad client name'],
            [request('queryState', {}, 'Host\u0000ile'), 'bad client name'],
            [request('queryState', {}, 'x'.repeat(201)), 'bad client name'],
            [request('queryState', {}, 7), 'bad client name'],
            [request(7), 'not a request'],
            [request('queryState\u0000'), 'unknown command'],
            [request(secret), 'unknown command'],
        ]) {
            refused(bytes, reason);
        }
        // At the limit, a request is still read.
        assert.match(call(padded(64 * 1024)), /"state"/);
        assert.match(call(plain), /"state"/);
    },

    // Every command with each parameter missing, of another type, negative, huge or fractional.
    commands() {
        const oddValues = [undefined, null, true, -1, 2.5, 4294967296, 1e308, '', '-1', '2.5', '4294967296', secret,
            [secret], { d: secret }, 'x'.repeat(60000)];
        const commands = {
            registerName: ['params'], unregisterName: ['params'], registerFeatCB: ['params'], featCMD: ['params'],
            queryState: [], givePolicy: [], getLocale_Req: [], getTemperatureUnit_Req: [], getDashHistOn_Req: [],
            getAppScale_Req: [], getAutoRefresh_Req: [], setLocale_Req: ['param'], setTemperatureUnit_Req: ['param'],
            setDashHistOn_Req: ['param'], setAppScale_Req: ['param'], setAutoRefresh_Req: ['param'],
            setUIBlocking: [], clearUIBlocking: [], getUIBlocking: [], giveUpdates: [], doUpdate_App: [],
            doUpdate_Feat: ['param'], doUpdate_FW: ['param'], doUpdate_PSSD: ['param'], giveNetworkState: [],
            giveServerAddress: [], getNotices_Req: [], disableNotice_Req: ['id'], getSysNotices: [], giveBanners: [],
            incrementFeatureUsage: ['featID'], incBanner: [], startWMI: [],
        };
        const nested = {
            params: ['uiMsgServerName', 'featMsgCallbacks', 'GUID', 'msg'],
        };
        for (const [command, parameters] of Object.entries(commands)) {
            call(request(command));
            for (const parameter of parameters) {
                for (const value of oddValues) {
                    if (value !== undefined) call(request(command, { [parameter]: value }));
                    for (const member of nested[parameter] ?? []) {
                        call(request(command, { [parameter]: { uiMsgServerName: self, [member]: value } }));
                    }
                }
            }
        }
        // A locale that the user interface would read as the default is not stored and acknowledged.
        refused(request('setLocale_Req', { param: '' }), 'bad parameter');
        for (const unknown of ['doFormat', 'DOREBOOT', 'queryState ', '', 'registername', '__proto__', 'constructor']) {
            refused(request(unknown), 'unknown command');
        }
        call(request('setUIBlocking'));
        call(request('clearUIBlocking'));
    },

    // Every feature with garbage, with every command type and with disk indexes that name no disk.
    features() {
        for (const feature of features) {
            for (const text of garbage) {
                const reply = push(feature.guid, text);
                assert.ok(reply === '' || (text.includes('\u0000') && reply === refusal('bad parameter')), reply);
            }
            // Numbers that JSON has not, in place of the command type and of the disk index.
            for (const number of ['-', '01', '00', '+1', '5.', '010737418240']) {
                for (const [type, diskIndex] of [[77777, 0], [1, 77777]]) {
                    const text = featureRequest(feature, type, diskIndex).replace('77777', number);
                    assert.equal(push(feature.guid, text), '', `${feature.guid} ${text}`);
                }
            }
            for (const type of badTypes) {
                for (const diskIndex of badIndexes) {
                    const text = featureRequest(feature, type, diskIndex);
                    assert.equal(push(feature.guid, text), '', `${feature.guid} ${text}`);
                }
            }
        }
        for (const guid of ['', '{}', 'x'.repeat(5000), features[0].guid.toLowerCase(), secret]) {
            assert.equal(push(guid, '{}'), '');
        }
    },

    // What changes a drive, in an order that must not let it.
    order() {
        const [, , , diagnosis, overProvisioning, , secureErase, , , psidRevert, portable] = features;
        for (const diskIndex of [0, 1, 2, 3]) {
            // A revert before the check of that drive, and an erase of a portable drive whose PSID no one checked.
            push(psidRevert.guid, JSON.stringify({ PR_CMD_TYPE: 2, PR_DISK_INDEX: diskIndex, PR_PSID: secret }));
            // The step that the service alone takes once it has a shadow image, with an image and a folder of ours.
            push(psidRevert.guid, JSON.stringify({ PR_CMD_TYPE: 3, PR_DISK_INDEX: diskIndex, PR_PSID: secret,
                REQ_RESULT: 1, IMAGE_PATH: 'C:\\HostileImage\\shadow.bin', IMAGE_DIR: 'C:\\HostileImage\\' }));
            // A recovery of an integrity check that never ran.
            push(diagnosis.guid, JSON.stringify({ CMD_TYPE: 6, DISK_INDEX: diskIndex }));
            push(portable.guid, JSON.stringify({ CMD_TYPE: 23, useIndex: true, diskIndex, psid: secret }));
            push(portable.guid, JSON.stringify({ CMD_TYPE: 6, useIndex: true, diskIndex, d: secret }));
            push(portable.guid, JSON.stringify({ CMD_TYPE: 15, useIndex: true, diskIndex, d: secret, e: secret }));
            // A reserve made or given back without an analysis.
            const body = JSON.stringify({ DISKINDEX: diskIndex, OVG_SIZE: 1024 * 1024 * 1024 });
            push(overProvisioning.guid, JSON.stringify({ OVGP_MSG_ID: 2, OVGP_BODY: body }));
            push(overProvisioning.guid, JSON.stringify({ OVGP_MSG_ID: 3, OVGP_BODY: body }));
            // A boot medium written onto a disk that the list of USB drives never named.
            push(secureErase.guid, JSON.stringify({ SE_CMD_TYPE: 4, SE_DISK_INDEX: diskIndex, USB_DRV_LETTER: 'C' }));
        }
        // Wait for the features to have dealt with all of it.
        for (const feature of features) assert.equal(push(feature.guid, 'not json'), '');
        pause(3000);
    },

    // Fifty clients at once, each with good and bad requests.
    crowd() {
        const workers = Array.from({ length: 50 }, (_, number) => new Worker(__filename, { workerData: number }));
        let failures = 0;
        for (const worker of workers) {
            worker.on('error', (error) => {
                console.log(String(error));
                failures += 1;
            });
        }
        return Promise.all(workers.map((worker) => new Promise((resolve) => worker.on('exit', resolve))))
            .then(() => assert.equal(failures, 0));
    },

    // 200 connections that never write; meanwhile the user interface's bridge, in a process of its own, is served and
    // kills nothing.
    silent() {
        const silent = new pipes.Silent(200);
        const bridge = spawnSync(process.execPath, [path.join(__dirname, 'hostile_bridge.js')], {
            cwd: path.dirname(__dirname), stdio: 'inherit', timeout: 120000,
        });
        silent.release();
        assert.equal(bridge.status, 0);
    },

    // Clients that never read: their replies, and their own pipe.
    stalled() {
        for (let i = 0; i < 50; ++i) {
            call(request('queryState'), 'unread');
            call(request('refresh', { pad: secret }), 'half');
        }
        const unread = new pipes.Unread(self);
        const subscription = { params: { uiMsgServerName: self, featMsgCallbacks: features.map(({ guid }) => guid) } };
        assert.equal(call(request('registerFeatCB', subscription)), '');
        for (let i = 0; i < 300; ++i) push(features[0].guid, 'not json');
        assert.match(call(request('queryState')), /"state"/);
        assert.equal(call(request('unregisterName', { params: { uiMsgServerName: self } })), '');
        unread.close();
    },

    // Names that are another client's, and more names than one process may have.
    names() {
        const victim = 'OstUI';
        for (const [cmd, members] of [
            ['unregisterName', { params: { uiMsgServerName: victim } }],
            ['registerName', { params: { uiMsgServerName: victim } }],
            ['registerFeatCB', { params: { uiMsgServerName: victim, featMsgCallbacks: [features[0].guid] } }],
            ['featCMD', { params: { GUID: features[0].guid, msg: '{"HOME_CMD_TYPE":1}' } }],
            ['queryState', {}],
        ]) {
            refused(request(cmd, members, victim), 'bad client name');
        }
        refused(request('unregisterName', { params: { uiMsgServerName: victim } }), 'bad client name');
        refused(request('registerName', { params: { uiMsgServerName: victim } }), 'bad client name');

        const names = Array.from({ length: 5 }, (_, number) => `${self}x${number}`);
        const register = (name) => call(request('registerName', { params: { uiMsgServerName: name } }, name));
        assert.deepEqual(names.map(register), ['', '', '', '', refusal('busy')]);
        for (const name of names) call(request('unregisterName', { params: { uiMsgServerName: name } }, name));
    },

    // Runs that would take months, and a second start of each: the stops that the service sends when it ends must not
    // queue behind them. hostile_client_test.cpp ends the service after this batch.
    runs() {
        const [, , benchmark, diagnosis] = features;
        const setting = { bs: 4096, qd: 1, th: 1 };
        const start = (runs) => JSON.stringify({ PB_CMD_TYPE: 2, PB_DEV_INFO: { DEVINDEX: 0,
            options: { vol: 'C', runs, range: 1048576, sr: setting, sw: setting, rr: setting, rw: setting } } });
        for (const text of [start(1000000), start(100), start(100), start(1000000)]) {
            assert.equal(push(benchmark.guid, text), '');
        }
        for (const command of [7, 7, 8, 1, 5]) {
            assert.equal(push(diagnosis.guid, JSON.stringify({ CMD_TYPE: command, DISK_INDEX: 1 })), '');
        }
    },

    // Four processes that hold as many connections as they may, again and again, all at once; meanwhile the
    // interface's bridge asks 26 times, and is answered every time.
    instances() {
        return whenReady(helpers('holder', 4), () => {
            assert.equal(bridgeScript('hostile_bridge.js', '26', '300').status, 0);
        });
    },
    holder() {
        pipes.hold(64, 240000);
        ready(240000);
    },

    // Eight processes that register four names each and serve none of their pipes; a client that serves its own
    // still gets a place soon.
    squat() {
        return whenReady(helpers('squatter', 8), () => assert.equal(registerLate(), ''));
    },
    squatter() {
        for (let i = 0; i < 4; ++i) {
            const name = `${self}s${i}`;
            call(request('registerName', { params: { uiMsgServerName: name } }, name));
        }
        ready(120000);
    },

    // Eight processes that serve four names each until the service has seen them served: then six take their pipes away
    // while they live, and two keep theirs without serving them, so that every connection there waits. A client that
    // serves its own pipe still gets a place soon, and the names of the busy pipes are still their processes' own.
    deserted() {
        return whenReady([...helpers('deserter', 6), ...helpers('blocker', 2)], (taken) => {
            assert.equal(registerLate(), '');
            for (const name of taken.slice(6).flat()) refused(request('queryState', {}, name), 'bad client name');
        });
    },
    deserter() {
        servedOnce('close');
    },
    blocker() {
        servedOnce('pause');
    },

    // Eight processes of the interface's user that serve four names each, and so try for every place there is for a
    // client: they hold only what their user may. This client, another user's, still registers, and its request is
    // answered; the test has its interface leave just before, and the interface's name still finds its place.
    reserved() {
        return whenReady(helpers('placeHolder', 8), (taken) => {
            assert.equal(taken.flat().length, 8, 'the places of one user');
            const own = new pipes.Listener(self);
            assert.equal(call(request('registerName', { params: { uiMsgServerName: self } })), '');
            assert.equal(call(request('featCMD', { params: { GUID: features[0].guid, msg: '{"HOME_CMD_TYPE":1}' } })), '');
            until(() => own.messages().some((message) => JSON.parse(message).GUID === features[0].guid));
            call(request('unregisterName', { params: { uiMsgServerName: self } }));
            own.close();
            const register = (name) => call(request('registerName', { params: { uiMsgServerName: name } }, name));
            assert.equal(register(interfaceName), '');
        });
    },
    placeHolder() {
        const names = Array.from({ length: 4 }, (_, number) => `${self}p${number}`);
        const listeners = names.map((name) => new pipes.Listener(name));
        const taken = names.filter((name) => call(request('registerName', { params: { uiMsgServerName: name } }, name)) === '');
        process.send(taken, () => pause(120000));
    },

    // Requests under the interface's name, which cost the interface nothing (the test counts what reaches its pipe).
    forged() {
        for (let i = 0; i < 100; ++i) {
            for (const [cmd, members] of asInterface) refused(request(cmd, members, interfaceName), 'bad client name');
        }
    },

    // A second instance of the interface's pipe, served here: it neither lets this process speak as the interface nor
    // takes the interface's messages (the test sees that they all reached the interface).
    twin() {
        const twin = new pipes.Listener(interfaceName);
        for (let i = 0; i < 40; ++i) {
            for (const [cmd, members] of asInterface) refused(request(cmd, members, interfaceName), 'bad client name');
        }
        const own = new pipes.Listener(self);
        assert.equal(call(request('registerName', { params: { uiMsgServerName: self } })), '');
        const refreshed = () => own.messages().filter((message) => message.includes('refreshDone')).length;
        for (let i = 1; i <= 4; ++i) {
            assert.equal(call(request('refresh')), '');
            until(() => refreshed() >= i);
        }
        call(request('unregisterName', { params: { uiMsgServerName: self } }));
        own.close();
        twin.close();
        assert.deepEqual(twin.messages(), []);
    },

    // The interface's bridge, in a process of its own, serves its pipe and has the service send to it. This process
    // tries to take that pipe's name while the pipe is idle and while messages flow, knocking on the pipe and not; holds
    // silent connections to it; and serves an instance of the service's pipe beside the service's own. The bridge keeps
    // its name, its messages and its server, and nothing reaches the second instance of the service's pipe.
    bridged() {
        const { Pipe, Squatter } = require('../bridge_scene.node');
        const bridge = spawn(process.execPath, [path.join(__dirname, 'hostile_interface.js')], {
            cwd: path.dirname(__dirname), stdio: ['inherit', 'inherit', 'inherit', 'ipc'],
        });
        const ended = new Promise((resolve) => bridge.once('exit', resolve));
        const next = () => new Promise((resolve) => bridge.once('message', resolve));
        const rounds = async (count, what, awaitEvents = true) => {
            bridge.send({ rounds: count, awaitEvents });
            const { failures, first } = await next();
            assert.equal(failures, 0, `${what}: ${first}`);
        };
        const idle = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
        return next().then(async ({ name }) => {
            await rounds(1, 'before');
            for (const knock of [false, true]) {
                const squatter = new Squatter(name, knock);
                await idle(3000);
                await rounds(5, `squatted, knocking: ${knock}`, false);
                assert.equal(squatter.close(), 0, `the name was taken, knocking: ${knock}`);
                await rounds(2, `after the squatter, knocking: ${knock}`);
            }
            const held = [new Pipe(name).connect(), new Pipe(name).connect()];
            await rounds(3, 'held');
            held.forEach((connection) => connection.close());

            const impostor = new pipes.Listener('OstSVC');
            await rounds(5, 'beside an impostor');
            impostor.close();
            // It was reached, and its connections were closed unused.
            assert.ok(impostor.connections() > 0);
            assert.deepEqual(impostor.messages(), []);

            bridge.send({ end: true });
            assert.equal(await ended, 0);
        }).finally(() => bridge.kill());
    },

    // Registered for every feature's messages, as the test's other user: another user's interface asks the dashboard
    // for the drives while this client asks the dashboard too, again and again. The interface gets its reply, and
    // nothing of it comes here: only the replies to this client's own requests.
    users() {
        const own = new pipes.Listener(self);
        const subscription = { params: { uiMsgServerName: self, featMsgCallbacks: features.map(({ guid }) => guid) } };
        assert.equal(call(request('registerFeatCB', subscription)), '');
        const dashboard = features[0].guid;
        const asker = spawn(process.execPath, [path.join(__dirname, 'hostile_asker.js')], {
            cwd: path.dirname(__dirname), stdio: 'inherit',
        });
        let [asked, ended] = [0, false];
        const askAgain = () => {
            if (ended) return;
            if (call(request('featCMD', { params: { GUID: dashboard, msg: 'not json' } })) === '') asked += 1;
            setImmediate(askAgain);
        };
        askAgain();
        return new Promise((resolve) => asker.once('exit', resolve)).then((status) => {
            ended = true;
            assert.equal(status, 0);
            assert.ok(asked > 0);
            pause(1000);  // for what may still be on its way
            call(request('unregisterName', { params: { uiMsgServerName: self } }));
            own.close();
            const messages = own.messages().map((message) => JSON.parse(message));
            const others = messages.filter(({ GUID, msg }) =>
                GUID !== serviceSender && (GUID !== dashboard || msg.includes('BASIC_DISKINFO')));
            assert.deepEqual(others, []);
        });
    },
};

if (!isMainThread) {
    // One of the crowd.
    const name = `${self}c${workerData}`;
    for (let i = 0; i < 20; ++i) {
        assert.match(call(request('queryState', {}, name)), /"state"/);
        call(i % 2 ? garbage[i % garbage.length] : request('featCMD', { params: { GUID: features[i % 13].guid, msg: garbage[i % 12] } }, name));
    }
    parentPort.close();
} else {
    const batch = batches[process.argv[2]];
    new Promise((resolve) => resolve(batch ? batch() : assert.fail(`no batch ${process.argv[2]}`))).then(
        () => { process.exitCode = 0; },
        (error) => {
            console.log(String(error.stack ?? error));
            process.exitCode = 1;
        });
}
