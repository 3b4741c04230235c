// The sales rules and the UK clock in the real program's window: the same
// table, bundled, run in WebKitGTK and in Node, must give the same answers,
// whatever each engine's Intl writes. Needs SOLVARO_PROGRAM.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import vm from 'node:vm';
import { startProgram } from './program.mjs';
import { salesRulesBundle } from '../../interface/src/lib/sales-data/testing/bundle.js';

describe('the sales rules in the real window', () => {
	let window;
	let bundle;
	before(async () => {
		bundle = await salesRulesBundle();
		window = await startProgram(process.env.SOLVARO_PROGRAM);
	});
	after(() => window?.close());

	it('answers the table as Node does', async () => {
		const context = vm.createContext({});
		vm.runInContext(`${bundle}\nglobalThis.SalesRules = SalesRules;`, context);
		const inNode = JSON.parse(JSON.stringify(context.SalesRules.salesAnswers()));
		// The driver runs scripts as function bodies: the bundle's leading
		// directive is not allowed there and its `var` global would stay local.
		await window.run(`${bundle.replace(/^"use strict";/, '')}\nwindow.SalesRules = SalesRules;`);
		const inWindow = await window.run('return window.SalesRules.salesAnswers();');
		assert.ok(inNode.ukFields.length > 200);
		assert.deepEqual(inWindow, inNode);
	});
});
