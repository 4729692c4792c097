'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const { test } = require('node:test');
const { runElsewhere, setUpComputer } = require('./support.js');
const lumbrek = require('../Lumbrek.node');
const scene = require('../bridge_scene.node');

// In the 32-bit view, where the service keeps its settings.
const key = 'HKLM\\Software\\Velmora Ostrivan';
const reg = (verb, ...rest) => spawnSync('reg.exe', [verb, key, ...rest, '/reg:32'], { stdio: 'ignore' }).status === 0;

test('the module exports its seven functions', () => {
    assert.deepEqual(Object.keys(lumbrek), [
        'amIAlreadyRunningGlobally', 'amIAlreadyRunning', 'getOstrivanLocale', 'setOstrivanLocale', 'getOSFontPath',
        'isWindows8OrGreater', 'isWindows11OrGreaterWrapper',
    ]);
    assert.match(lumbrek.getOSFontPath(), /^C:\\windows\\fonts$/i);
});

test('each running check is false only for the first caller', () => {
    assert.deepEqual([lumbrek.amIAlreadyRunning(), lumbrek.amIAlreadyRunning()], [false, true]);
    assert.equal(lumbrek.amIAlreadyRunningGlobally(), false);
    assert.equal(runElsewhere(() => assert.ok(require('./Lumbrek.node').amIAlreadyRunningGlobally())), 0);
});

test('the locale is kept only where the key exists, and falls back to English', () => {
    assert.equal(lumbrek.setOstrivanLocale('Deu'), false);
    assert.equal(lumbrek.getOstrivanLocale(), 'Eng');
    assert.equal(reg('query'), false);

    assert.ok(reg('add', '/v', 'Locale', '/d', 'Fra', '/f'));
    assert.equal(lumbrek.getOstrivanLocale(), 'Fra');
    const longest = 'x'.repeat(511);
    for (const [written, read] of [['', 'Eng'], [longest, longest], [`${longest}x`, 'Eng'], ['Deu', 'Deu']]) {
        assert.equal(lumbrek.setOstrivanLocale(written), true);
        assert.equal(lumbrek.getOstrivanLocale(), read);
    }

    assert.throws(() => lumbrek.setOstrivanLocale(42), TypeError);
    assert.equal(lumbrek.getOstrivanLocale(), 'Deu');
});

test('a locale that one side stores reads the same on the other', () => {
    for (const text of ['Français', '한국어', 'Ελληνικά']) {
        assert.equal(lumbrek.setOstrivanLocale(text), true);
        assert.equal(scene.readSetting('Locale'), text);
        assert.ok(scene.writeSetting('Locale', `${text}!`));
        assert.equal(lumbrek.getOstrivanLocale(), `${text}!`);
    }
    // What the old narrow reading took as too long, and the longest that it took: 512 and 511 bytes of UTF-8.
    assert.ok(scene.writeSetting('Locale', 'ü'.repeat(256)));
    assert.equal(lumbrek.getOstrivanLocale(), 'Eng');
    assert.ok(scene.writeSetting('Locale', `${'ü'.repeat(255)}x`));
    assert.equal(lumbrek.getOstrivanLocale(), `${'ü'.repeat(255)}x`);
});

test('the version checks draw their lines at Windows 8 and at build 22000', () => {
    for (const [major, minor, build, expected] of [
        [6, 1, 7601, [false, false]],
        [6, 2, 9200, [true, false]],
        [10, 0, 21999, [true, false]],
        [10, 0, 22000, [true, true]],
    ]) {
        setUpComputer({ reportedVersion: { major, minor, build } });
        assert.deepEqual([lumbrek.isWindows8OrGreater(), lumbrek.isWindows11OrGreaterWrapper()], expected);
    }
});
