// The user interface's bridge with a message server of its own, beside a hostile client that goes for that server and
// for the service's pipe. It registers, tells its parent its name, and then, for each round that the parent asks for,
// asks the service's state, refreshes and waits for the service's "refreshDone" on its own pipe. It ends with status 0
// when every call was answered, every event that was awaited came, and the server never gave up its name.
//
// Wine lets another process's first instance join a name that has instances already, where Windows refuses it, and a
// connection may land on such an instance before its maker drops it; while a squatter tries again and again, the
// service's messages may be lost there, so the parent has the events awaited only after the squatter has stopped.
'use strict';

const scene = require('../bridge_scene.node');
const { TrovaneE } = require('../Vostrel.node');

// The service runs in the test's process, which hostile_client.js names.
const service = { statuses: [{ state: 4, processId: Number(process.env.SERVICE_PROCESS) }] };
scene.describe(JSON.stringify({ services: { installed: { VelmoraOstrivanSVC: service } } }));

const eventLimitMs = 20000;
const unawaitedLimitMs = 500;
const name = `OstFace${process.pid}`;
const bridge = new TrovaneE();
const failures = [];
let done = 0;
let awaited = null;

bridge.startTrovaneMessageServer(name, (message) => {
    if (message === 'ERROR_UI_MSG_SERVER_FAILED') failures.push('the server gave up its name');
    if (!message.includes('refreshDone')) return;
    done += 1;
    awaited?.();
});

const callLimitMs = 60000;
let unanswered = false;  // after a call that went unanswered, the rounds end: the others would only wait as long

// Gives the answer, or after the limit a failure that says which call went unanswered.
const call = (method, ...values) => new Promise((resolve) => {
    const limit = setTimeout(() => {
        failures.push(`${method} was not answered within ${callLimitMs} ms`);
        unanswered = true;
        resolve(undefined);
    }, callLimitMs);
    bridge[method](...values, (answer) => {
        clearTimeout(limit);
        resolve(answer);
    });
});

function refreshDone(count, limitMs) {
    return new Promise((resolve) => {
        const limit = setTimeout(() => resolve(false), limitMs);
        awaited = () => {
            if (done < count) return;
            clearTimeout(limit);
            resolve(true);
        };
        awaited();
    });
}

// Each round also asks the service's state a few times, which costs it little.
async function rounds(count, awaitEvents) {
    for (let round = 0; round < count && !unanswered; ++round) {
        for (let question = 0; question < 5 && !unanswered; ++question) {
            const state = await call('queryState');
            if (!/^\{"state":"\w+"\}\n$/.test(state)) failures.push(`queryState: ${state}`);
        }
        if (unanswered) break;
        const expected = done + 1;
        const outcome = await call('refresh');
        if (outcome !== 'SUCCESS') failures.push(`refresh: ${outcome}`);
        else if (!(await refreshDone(expected, awaitEvents ? eventLimitMs : unawaitedLimitMs)) && awaitEvents)
            failures.push(`no refreshDone in round ${round}`);
    }
}

process.on('message', async (message) => {
    if (message.rounds) {
        await rounds(message.rounds, message.awaitEvents);
        process.send({ failures: failures.length, first: failures[0] });
        return;
    }
    await call('unRegisterService');
    bridge.stopTrovaneMessageServer(() => {
        if (failures.length !== 0) console.log(`${failures.length} failed: ${failures[0]}`);
        process.exit(failures.length === 0 ? 0 : 1);
    });
});

call('registerService').then((outcome) => {
    if (outcome !== 'SUCCESS') failures.push(`registerService: ${outcome}`);
    process.send({ name });
});
