// What the bridge does without the service's pipe: service control, the checks, and the log.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const {
    Pipe, TrovaneE, bin, call, eventually, install, kill, observe, readLog, runElsewhere, serviceIn, setUpComputer,
    state, takeErrors, takeLog, withService,
} = require('./support.js');

const bridge = new TrovaneE();
const stopped = { state: state.stopped };
const running = { state: state.running };
const stopping = (waitHint, checkPoint) => ({ state: state.stopPending, waitHint, checkPoint });
const starting = (waitHint, checkPoint) => ({ state: state.startPending, waitHint, checkPoint });
const unreadable = { error: 1722 };
const notElevated = { services: { elevated: false } };
const queryFailed = 'QueryServiceStatusEx failed, err:1722';

test('startSVCService follows the service through its states', async () => {
    const script = (statuses, afterStart) => withService({ statuses, afterStart });
    const started = 'OSTRIVAN_SERVICE_STARTED_RUNNING';
    const notStarted = 'OSTRIVAN_SERVICE_NOT_STARTED';
    const timeout = 'Timeout waiting for service to stop.';

    // The computer; the outcome, the starts asked for, the milliseconds slept and the error logged.
    for (const [computer, outcome, starts, paused, error] of [
        [notElevated, 'CHECK_SERVICE_FAILED', 0, 0, 'OpenSCManager failed ()\n5'],
        [{ services: {} }, 'CHECK_SERVICE_FAILED', 0, 0, 'OpenService failed, err:1060'],
        [script([unreadable]), 'CHECK_SERVICE_FAILED', 0, 0, queryFailed],
        [serviceIn(state.running), 'OSTRIVAN_SERVICE_ALREADY_RUNNING', 0, 0],
        [serviceIn(state.paused), 'OSTRIVAN_SERVICE_ALREADY_RUNNING', 0, 0],
        [serviceIn(state.startPending), 'OSTRIVAN_SERVICE_START_PENDING', 0, 0],
        [script([stopping(0), stopped], [starting(0), running]), started, 1, 1000 + 1000 + 2000],
        [script([stopping(0, 1), stopping(0, 2), stopping(0, 3), stopped]), started, 1, 3000 + 2000],
        [script([stopping(200000), stopping(30000), stopped]), started, 1, 10000 + 3000 + 2000],
        [script([stopping(0)]), 'CHECK_SERVICE_TIMEOUT', 0, 1000, timeout],
        [script([stopping(5000)]), 'CHECK_SERVICE_TIMEOUT', 0, 6000, timeout],
        [script([stopping(0), unreadable]), 'CHECK_SERVICE_FAILED', 0, 1000, 'QueryServiceStatusEx failed , err:1722'],
        [withService({ startError: 1053 }), 'START_SERVICE_FAILED', 1, 0, 'StartService failed, err:1053'],
        [script([stopped], [unreadable]), 'START_SERVICE_FAILED', 1, 0, queryFailed],
        [script([stopped], [starting(0)]), notStarted, 1, 1000],
        [script([stopped], [starting(9000), unreadable, running]), notStarted, 1, 1000, queryFailed],
        [script([stopped], [stopped]), notStarted, 1, 0],
    ]) {
        setUpComputer({ ...computer, clock: { speed: 0, skipPauses: true } });
        const result = await call(bridge, 'startSVCService');
        const seen = observe();
        assert.deepEqual(
            [result, seen.serviceStarts, seen.paused, seen.openHandles, takeLog()],
            [outcome, starts, paused, 0, error ? [`ERR TrovaneE::_StartSVCService ${error}`] : []],
            JSON.stringify(computer));
    }
});

test('checkIsServiceRunning names the state', async () => {
    for (const [computer, outcome, level, message] of [
        [notElevated, 'FAILED', 'ERR', 'OpenSCManager failed, err:5'],
        [{ services: {} }, 'FAILED', 'ERR', 'OpenService failed, err:1060'],
        [withService({ statuses: [unreadable] }), 'FAILED', 'ERR', queryFailed],
        [serviceIn(state.running), 'ALREADY_RUNNING', 'INF', 'State : OstSVC Running'],
        [serviceIn(state.startPending), 'PENDING', 'INF', 'State : OstSVC Start Pending'],
        [serviceIn(state.paused), 'NOT_RUNNING', 'INF', 'State : OstSVC Not Running'],
    ]) {
        setUpComputer(computer);
        assert.equal(await call(bridge, 'checkIsServiceRunning'), `CHECK_SERVICE_STATE_${outcome}`);
        assert.deepEqual(takeLog(), [`${level} TrovaneE::_CheckIsServiceRunning ${message}`]);
        await eventually(() => observe().openHandles === 0);
    }
});

test('forceKillService kills without asking', () => {
    assert.equal(bridge.forceKillService(), true);
    assert.deepEqual(observe().launches, [kill]);
});

test('the scheduled task counts when it is ready or running', () => {
    const statusWith = (name, taskState) => {
        setUpComputer({ scheduledTasks: [{ name: 'VelmoraOstrivan2', state: 3 }, { name, state: taskState }] });
        return bridge.getOstrivanTaskStatus();
    };
    assert.deepEqual([0, 1, 2, 3, 4].filter((each) => statusWith('velmoraostrivan', each)), [3, 4]);
    assert.equal(statusWith('Other', 3), false);
});

test('the checks tell what can be opened', () => {
    setUpComputer({ drives: [{ kind: 'sata', number: 3 }] });
    assert.deepEqual([bridge.pingDevice(3), bridge.pingDevice(17)], [true, false]);
    assert.equal(bridge.pingDeviceWithPath('\\\\.\\PhysicalDrive3'), true);
    assert.equal(bridge.pingDeviceWithPath(''), false);

    assert.equal(bridge.checkNamedPipeExist('OstSVC'), false);
    const service = new Pipe('OstSVC').listen();
    // The first check takes the only instance.
    assert.deepEqual([bridge.checkNamedPipeExist('OstSVC'), bridge.checkNamedPipeExist('OstSVC')], [true, false]);
    service.close();

    assert.deepEqual(takeErrors(), [
        'ERR TrovaneE::_PingDevice Failed to create handle Drive Index[17]',
        'ERR TrovaneE::_PingDeviceWithPath Failed to create handle Drive Path[]',
    ]);
});

// A copy of the addon has a log of its own.
function bridgeIn(folder) {
    install(folder, 'Vostrel.node');
    return new (require(path.join(folder, 'Vostrel.node')).TrovaneE)();
}

function putLogs(folder, sizes) {
    fs.mkdirSync(folder, { recursive: true });
    for (const [seconds, size] of Object.entries(sizes)) {
        fs.writeFileSync(path.join(folder, `VOUI_${seconds}.log`), Buffer.alloc(size, '.'));
    }
}

const setTime = (time) => setUpComputer({ clock: { speed: 0, time } });

test("the log lies in the application's folder", () => {
    for (const [addon, log] of [
        ['C:\\dist\\A\\resources\\app\\dist\\x', 'C:\\dist\\A\\Log'],
        ['C:\\B\\dist', 'C:\\B\\Log'],
        ['C:\\C\\bin', 'C:\\C\\bin\\Log'],
        ['C:\\distro\\app', 'C:\\Log'],
        ['C:\\redist\\app', 'C:\\redist\\app\\Log'],
    ]) {
        bridgeIn(addon);
        assert.match(readLog(log), /^.{20}INF +OSTUI +TrovaneE::TrovaneE +\d+ +TrovaneE Initilized\n$/, addon);
    }
});

test('logOstUI writes padded columns, and nothing for level 3', () => {
    setTime(Date.UTC(2031, 1, 3, 4, 5, 6) / 1000);
    const line = (level, name, number, message) =>
        `03-02-2031 04:05:06 ${level.padEnd(9)}${'OSTUI'.padEnd(18)}${name.padEnd(45)}${number.padEnd(6)}${message}\n`;
    const before = readLog().length;

    for (const level of [0, 1, 2, 3, 7]) assert.equal(bridge.logOstUI(level, 'f', 7, 'm'), true);
    bridge.logOstUI(1, 'n'.repeat(50), 1234567, 'ä\0cut');
    assert.throws(() => bridge.logOstUI('2', 'f', 7, 'bad level'));

    assert.equal(readLog().slice(before), [
        ...['CRI', 'ERR', 'INF', 'VER'].map((level) => line(level, 'f', '7', 'm')),
        line('ERR', 'n'.repeat(50), '1234567', 'ä'),
        line('CRI', 'f', '7', 'bad level'),
    ].join(''));
});

test('a full log is left for a new file, and older ones are deleted', () => {
    setTime(4000);
    putLogs('C:\\Full\\Log', { 1000: 1, 2000: 1, 3000: 1048576 });
    bridgeIn('C:\\Full\\resources\\app\\dist\\x');
    assert.deepEqual(fs.readdirSync('C:\\Full\\Log').sort(), ['VOUI_3000.log', 'VOUI_4000.log']);

    putLogs('C:\\Filling\\Log', { 1000: 200, 2000: 1048575 });
    const filling = bridgeIn('C:\\Filling');
    assert.deepEqual(fs.readdirSync('C:\\Filling\\Log').sort(), ['VOUI_1000.log', 'VOUI_2000.log']);
    filling.logOstUI(2, 'f', 1, 'm');
    assert.deepEqual(fs.readdirSync('C:\\Filling\\Log').sort(), ['VOUI_2000.log', 'VOUI_4000.log']);
});

test('the shipped files work in a host of another name, against the real service manager and scheduler', () => {
    const runtime = fs.readdirSync(bin).filter((name) => /^lib.*\.dll$/.test(name));
    install('C:\\Shipped', 'Vostrel.node', 'Lumbrek.node', 'real\\Platform.dll', ...runtime);
    fs.mkdirSync('C:\\Host');
    fs.linkSync(process.execPath, 'C:\\Host\\Interface.exe');

    const status = runElsewhere(() => {
        const shipped = new (require('./Vostrel.node').TrovaneE)();
        const lumbrek = require('./Lumbrek.node');
        assert.deepEqual([lumbrek.isWindows8OrGreater(), lumbrek.isWindows11OrGreaterWrapper()], [true, false]);
        assert.equal(shipped.getOstrivanTaskStatus(), false);
        process.exitCode = 1;
        shipped.checkIsServiceRunning((outcome) => {
            if (outcome === 'CHECK_SERVICE_STATE_FAILED') process.exitCode = 0;
        });
    }, { host: 'C:\\Host\\Interface.exe', cwd: 'C:\\Shipped' });
    assert.equal(status, 0);
    assert.match(readLog('C:\\Shipped\\Log'), /OpenService failed, err:1060/);
});
