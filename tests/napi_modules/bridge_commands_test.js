// The service commands: their bytes on the pipe, their outcomes, and what a bad call does.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const {
    CrowdedPipe, Pipe, TrovaneE, call, eventually, expectAnswer, kill, observe, serviceIn, setUpComputer, state,
    withService,
    takeErrors, takeLog,
} = require('./support.js');

const bridge = new TrovaneE();
const failed = 'ERROR_CONNECT_SERVICE_FAILED';
const dashboard = '{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}';
const allFeatures = JSON.stringify([
    '922A863F-0E8E-41EE-BCD4-BAAB64CBCDF4', 'B75048EA-C7F7-4BD3-8016-8C6A4286B7CF',
    '{1E07B29A-BF4B-4BBB-A175-C8A3C12BB9C3}', '{3E0CE986-B0CD-4455-873A-DCF50CA7D99D}',
    '{53260849-44F7-45A1-9E30-C39CC5A28BC9}', '{5F7F0184-9B27-4241-9726-387F1C165AFB}', dashboard,
    '{7DF693A6-32BA-4220-AF97-B7E817247D92}', '{91114E24-AF7D-4A28-BEAC-4476DBED2275}',
    '{E68FF071-2300-4CD7-BC25-6FF2C87C6A72}', '{FB16429C-68FC-4D1C-9CF1-9A5FA7EB45EB}',
]);
const integers = (...values) => Int32Array.from(values).buffer;
const wire = (cmd, member) => `{"cmd":"${cmd}","from":"OstUI",${member ? `${member},` : ''}"to":"SVC"}\n`;

// The method, its arguments, and the request.
const commands = [
    ['registerService', [], wire('registerName', '"params":{"uiMsgServerName":"OstUI"}')],
    ['registerFeatModules', [],
        wire('registerFeatCB', `"params":{"featMsgCallbacks":${allFeatures},"uiMsgServerName":"OstUI"}`)],
    ['unRegisterService', [], wire('unregisterName', '"params":{"uiMsgServerName":"OstUI"}')],
    ['pushMessage', [dashboard, '{"A":1}'], wire('featCMD', `"params":{"GUID":"${dashboard}","msg":"{\\"A\\":1}"}`)],
    ['givePolicy', [], wire('givePolicy')],
    ['refresh', [], wire('refresh')],
    ['getLocale', [], wire('getLocale_Req')],
    ['setLocale', ['Deu'], wire('setLocale_Req', '"param":"Deu"')],
    ['getTemperatureUnit', [], wire('getTemperatureUnit_Req')],
    ['setTemperatureUnit', [true], wire('setTemperatureUnit_Req', '"param":"C"')],
    ['setTemperatureUnit', [false], wire('setTemperatureUnit_Req', '"param":"F"')],
    ['getDashboadHistoryStatus', [], wire('getDashHistOn_Req')],
    ['setDashboadHistoryStatus', [true], wire('setDashHistOn_Req', '"param":"on"')],
    ['setDashboadHistoryStatus', [false], wire('setDashHistOn_Req', '"param":"off"')],
    ['getAppScaleValue', [], wire('getAppScale_Req')],
    ['setAppScaleValue', [4294967295], wire('setAppScale_Req', '"param":"4294967295"')],
    ['getAutoRefreshValue', [], wire('getAutoRefresh_Req')],
    ['setAutoRefreshValue', [30], wire('setAutoRefresh_Req', '"param":"30"')],
    ['giveBanners', [], wire('giveBanners')],
    ['getNetworkState', [], wire('giveNetworkState')],
    ['getServerAddress', [], wire('giveServerAddress')],
    ['getUpdates', [], wire('giveUpdates')],
    ['updateApp', [], wire('doUpdate_App')],
    ['updateFirmware', [integers(0, 2)], wire('doUpdate_FW', '"param":[0,2]')],
    ['updateFirmware', [integers(-1, 7).slice(0, 7)], wire('doUpdate_FW', '"param":[-1]')],
    ['updateFirmware', [new ArrayBuffer(3)], wire('doUpdate_FW', '"param":null')],
    ['updateFeature', ['Pallux'], wire('doUpdate_Feat', '"param":"Pallux"')],
    ['getSysNotices', [], wire('getSysNotices')],
    ['getNotices', [], wire('getNotices_Req')],
    ['disableNotice', [''], wire('disableNotice_Req', '"id":""')],
    ['doReboot', [], wire('doReboot')],
    ['doShutDown', [], wire('doShutdown')],
    ['updatePSSD', [0], wire('doUpdate_PSSD', '"param":"0"')],
    ['queryState', [], wire('queryState')],
    ['startWMI', [], wire('startWMI')],
    ['incrementFeatureUsage', [4294967295],
        '{"cmd":"incrementFeatureUsage","featID":4294967295,"from":"OstUI","to":"SVC"}\n'],
    ['incrementBannerClick', [], wire('incBanner')],
    ['setUIBlocking', [], wire('setUIBlocking')],
    ['clearUIBlocking', [], wire('clearUIBlocking')],
    ['getUIBlocking', [], wire('getUIBlocking')],
    ['removeHistory', [], wire('removeHistory')],
];

// Plays the service for the one request that `start` causes; without a reply it just closes the connection.
async function serve(start, reply) {
    const service = new Pipe('OstSVC').listen();
    try {
        const answer = start();
        const request = service.receive();
        if (reply === undefined) service.close();
        else service.send(reply);
        return { request, outcome: await answer };
    } finally {
        service.close();
    }
}

test('the module exports one class, which needs new and lists its 47 methods in order', () => {
    assert.deepEqual(Object.keys(require('../Vostrel.node')), ['TrovaneE']);
    assert.throws(() => TrovaneE(), /cannot be invoked without 'new'/);
    assert.throws(() => bridge.refresh.call({}, () => {}), TypeError);

    const senders = [...new Set(commands.map(([method]) => method))];
    assert.deepEqual(Object.getOwnPropertyNames(TrovaneE.prototype).filter((name) => name !== 'constructor'), [
        'startTrovaneMessageServer', 'stopTrovaneMessageServer', ...senders.slice(0, 31), 'startSVCService',
        'checkIsServiceRunning', 'forceKillService', ...senders.slice(31), 'getOstrivanTaskStatus', 'logOstUI',
        'pingDevice', 'pingDeviceWithPath', 'checkNamedPipeExist',
    ]);
    assert.equal(senders.length, 37);
});

test('every command sends its request and hands on the reply', async () => {
    for (const [method, values, request] of commands) {
        assert.deepEqual(await serve(() => call(bridge, method, ...values), method), { request, outcome: method });
    }
    assert.deepEqual(takeErrors(), []);
});

test('a long feature request arrives unchanged, also for an unknown feature', async () => {
    const text = 'ä"\\\n💾'.repeat(20000);
    const { request } = await serve(() => call(bridge, 'pushMessage', 'unknown', text), '');
    assert.deepEqual(JSON.parse(request).params, { GUID: 'unknown', msg: text });
});

test('the outcome is the reply up to 4096 bytes or a NUL, or a fixed word', async () => {
    const full = 'x'.repeat(4096);
    const outcomes = [['', 'SUCCESS'], [full, full], [`${full}y`, full], ['ä\0b', 'ä'], [undefined, failed]];
    for (const [reply, outcome] of outcomes) {
        assert.equal((await serve(() => call(bridge, 'getNotices'), reply)).outcome, outcome);
    }
    assert.deepEqual(takeErrors(), [
        'ERR TrovaneE::_SendDataToServer ReadFile Failed error:109',
        'ERR TrovaneE::_GetNotices failed to send CMD::getNotice',
    ]);
});

test('a pipe that cannot carry messages is refused', async (t) => {
    const service = new Pipe('OstSVC').listen('bytes');
    t.after(() => service.close());
    assert.equal(await call(bridge, 'refresh'), failed);
    assert.match(takeErrors()[0], /SetNamedPipeHandleState Failed, error:\d+$/);
});

test('calls and failures are logged in their own words', async () => {
    setUpComputer(serviceIn(state.stopped));
    const sending = 'failed to send CMD::';
    for (const [method, values, name, called, failure] of [
        ['registerService', [], 'RegisterService', '', `${sending}registerName`],
        ['pushMessage', [dashboard, ''], 'PushMessage', ', Feat::HOME', 'feat HOME CMD failed to send'],
        ['pushMessage', [dashboard.toLowerCase(), ''], 'PushMessage', '', 'feat CMD failed to send'],
        ['getDashboadHistoryStatus', [], 'GetDashboardHistoryStatus', '', `${sending}getDashHistOn_Req`],
        ['setAppScaleValue', [1], 'SetAppScaleValue', '', `${sending}setAppScaleValue`],
        ['getServerAddress', [], 'GetServerAddress', '', `TrovaneE ${sending}giveServerAddress \n`],
        ['disableNotice', ['a'], 'DisableNotice', '', `${sending}disableNotice`],
        ['doShutDown', [], 'DoShutDown', '', `${sending}doShutDown`],
        ['startWMI', [], 'StartWMI', '', `${sending}startWMI \n`],
        ['incrementFeatureUsage', [1], 'IncrementFeatureUsage', null, `${sending}incrementFeatureUsage \n`],
        ['incrementBannerClick', [], 'IncrementBannerClick', '', `${sending}incBanner \n`],
    ]) {
        assert.equal(await call(bridge, method, ...values), failed);
        assert.deepEqual(takeLog().sort(), [
            `ERR TrovaneE::_${name} ${failure}`,
            'ERR TrovaneE::_SendDataToServer Failed to createfile error:2',
            ...(called === null ? [] : [`INF TrovaneE::${name} ${name} Cmd called${called}`]),
        ].sort());
    }
    assert.deepEqual(observe().launches, []);
});

test('a running service is killed when its pipe is missing, but not when it stays busy', async (t) => {
    setUpComputer(serviceIn(state.running));
    assert.equal(await call(bridge, 'refresh'), failed);
    assert.deepEqual(observe().launches, [kill]);
    assert.ok(!takeLog().some((line) => line.includes('State :')));

    const ends = [new Pipe('OstSVC').listen(), new Pipe('OstSVC').connect()];
    t.after(() => ends.forEach((end) => end.close()));
    assert.equal(await call(bridge, 'refresh'), failed);
    assert.deepEqual(observe().launches, [kill]);
    assert.equal(takeErrors()[0], 'ERR TrovaneE::_SendDataToServer WaitNamedPipe Failed, error:121');
});

test('a request goes only to a pipe that the service itself serves', async () => {
    const notHere = { statuses: [{ state: state.running, processId: 4 }] };
    const otherAccount = { statuses: [{ state: state.running, processId: process.pid }], account: 'S-1-5-18' };
    for (const [service, reason] of [
        [notHere, `its server is process ${process.pid}, the service's is 4`],
        [{ statuses: [{ state: state.stopped }] }, `its server is process ${process.pid}, the service's is 0`],
        [otherAccount, new RegExp(`its server, process ${process.pid}, runs as S-1-5-[-\\d]+, the service as S-1-5-18$`)],
    ]) {
        setUpComputer(withService(service));
        const instances = Array.from({ length: 16 }, () => new Pipe('OstSVC').listen());
        assert.equal(await call(bridge, 'setLocale', 'Secret'), failed);
        assert.deepEqual(instances.map((instance) => instance.receive()), Array(16).fill(''));
        instances.forEach((instance) => instance.close());
        const [refusal, ...rest] = takeErrors();
        assert.match(refusal, /^ERR TrovaneE::_SendDataToServer Sent nothing to \\\\.\\pipe\\OstSVC, as (.*)$/);
        if (typeof reason === 'string') assert.ok(refusal.endsWith(reason), refusal);
        else assert.match(refusal, reason);
        assert.deepEqual(rest, ['ERR TrovaneE::_SetLocale failed to send CMD::setLocale_Req']);
        assert.deepEqual(observe().launches, []);
    }
});

test('a busy pipe is waited for while others take what frees, not past a wait in which nothing frees', async (t) => {
    const reply = '{"state":"ready"}\n';
    // Taken for five seconds: the call gives up after its one wait of a second.
    const taken = new CrowdedPipe('OstSVC', 5000, 0, reply);
    t.after(() => taken.close());
    assert.equal(await call(bridge, 'queryState'), failed);
    taken.close();
    assert.equal(takeErrors()[0], 'ERR TrovaneE::_SendDataToServer WaitNamedPipe Failed, error:121');

    // For three seconds an instance frees five times a second, and another client takes it each time.
    const crowded = new CrowdedPipe('OstSVC', 3000, 200, reply);
    t.after(() => crowded.close());
    assert.equal(await call(bridge, 'queryState'), reply);
});

test('calls that run at the same time each get their own reply', async () => {
    const locales = Array.from({ length: 40 }, (_, index) => `L${index}`);
    const instances = locales.map(() => new Pipe('OstSVC').listen());
    const answers = locales.map((locale) => call(bridge, 'setLocale', locale));
    for (const instance of instances) instance.send(JSON.parse(instance.receive()).param);
    assert.deepEqual(await Promise.all(answers), locales);
    instances.forEach((instance) => instance.close());
});

test('an unreadable argument throws, and the command still goes out with an empty value', async () => {
    for (const [method, values, request] of [
        ['setLocale', [42], wire('setLocale_Req', '"param":""')],
        ['setTemperatureUnit', [1], wire('setTemperatureUnit_Req', '"param":"F"')],
        ['updateFirmware', [[1, 2]], wire('doUpdate_FW', '"param":null')],
        ['pushMessage', [null, {}], wire('featCMD', '"params":{"GUID":"","msg":""}')],
    ]) {
        const { callback, answer } = expectAnswer(method);
        const start = () => {
            assert.throws(() => bridge[method](...values, callback));
            return answer;
        };
        assert.deepEqual(await serve(start, ''), { request, outcome: 'SUCCESS' });
    }
});

test('a call without a callback throws and still sends', async () => {
    for (const notACallback of [undefined, 'text']) {
        const { request } = await serve(() => assert.throws(() => bridge.refresh(notACallback)));
        assert.equal(request, wire('refresh'));
    }
});

test('a drive, a feature or a setting that is no exact 32-bit integer sends nothing', async () => {
    for (const [method, logName, request] of [
        ['updatePSSD', 'UpdatePSSD', wire('doUpdate_PSSD', '"param":"3"')],
        ['setAppScaleValue', 'SetAppScaleValue', wire('setAppScale_Req', '"param":"3"')],
        ['setAutoRefreshValue', 'SetAutoRefreshValue', wire('setAutoRefresh_Req', '"param":"3"')],
        ['incrementFeatureUsage', 'IncrementFeatureUsage',
            '{"cmd":"incrementFeatureUsage","featID":3,"from":"OstUI","to":"SVC"}\n'],
    ]) {
        let answered = false;
        const start = () => {
            for (const value of [-1, 4294967296, 4294967297, 1.5, 4.9, NaN, Infinity, true, '1', undefined]) {
                assert.throws(() => bridge[method](value, () => (answered = true)), TypeError, `${method}(${value})`);
            }
            return call(bridge, method, 3);
        };
        assert.equal((await serve(start, '')).request, request);
        assert.equal(answered, false);
        const logged = takeLog().filter((line) => line.includes(logName)).length;
        if (method === 'updatePSSD') assert.equal(logged, 1, 'only the call that went out is logged');
    }
});

test('an object lives until its call is answered and no longer, on any Windows', async () => {
    for (const major of [10, 6]) {
        setUpComputer({ reportedVersion: { major } });
        let collected = false;
        const registry = new FinalizationRegistry(() => (collected = true));
        const start = () => {
            const passing = new TrovaneE();
            registry.register(passing, null);
            return call(passing, 'refresh');
        };
        const startAndCollect = () => {
            const answer = start();
            globalThis.gc();
            return answer;
        };
        assert.equal((await serve(startAndCollect, 'late')).outcome, 'late');
        await eventually(() => globalThis.gc() || (registry && collected));
    }
});
