// The user interface's bridge beside a hostile client that holds the service's pipe: it must get its answer, and must
// not try to kill the service, which runs.
'use strict';

const assert = require('node:assert/strict');

const scene = require('../bridge_scene.node');
const { TrovaneE } = require('../Vostrel.node');

scene.describe(JSON.stringify({ services: { installed: { VelmoraOstrivanSVC: { statuses: [{ state: 4 }] } } } }));
new TrovaneE().queryState((reply) => {
    assert.match(reply, /^\{"state":"\w+"\}\n$/);
    assert.deepEqual(JSON.parse(scene.observe()).launches, []);
});
