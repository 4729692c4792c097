// The user interface of another user than the hostile client's: it asks the dashboard for the drives, and ends with
// status 0 once the reply has come.
'use strict';

const scene = require('../bridge_scene.node');
const { TrovaneE } = require('../Vostrel.node');

// The service runs in the test's process, which hostile_client.js names.
const service = { statuses: [{ state: 4, processId: Number(process.env.SERVICE_PROCESS) }] };
scene.describe(JSON.stringify({ services: { installed: { VelmoraOstrivanSVC: service } } }));

const dashboard = '{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}';
const bridge = new TrovaneE();
const limit = setTimeout(() => process.exit(1), 100000);
bridge.startTrovaneMessageServer('OstAsker', (message) => {
    if (message.includes(dashboard) && message.includes('BASIC_DISKINFO')) {
        clearTimeout(limit);
        bridge.stopTrovaneMessageServer(() => {});
    }
});
bridge.registerService((registered) => {
    if (registered !== 'SUCCESS') process.exit(2);
    bridge.pushMessage(dashboard, '{"HOME_CMD_TYPE":1}', (reply) => {
        if (reply !== 'SUCCESS') process.exit(3);
    });
});
