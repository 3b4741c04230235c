import { describe, expect, it } from 'vitest';
import { chooseInverter, priceDesign, setAddon, usageFromBill, usageFromKwh, type DesignChoices, type PriceList } from './pricing';
import { flatFace } from './testing/roof-fixtures';

const prices: PriceList = {
	panel: 180,
	battery: 2500,
	batteryKwh: 5.32,
	iboost: 300,
	jobCharge: 2000,
	scaffoldPerElevation: 450,
	largeSystemFrom: 1,
	largeSystemPanel: 25.555,
	addons: [{ id: 'bird', label: 'Bird mesh', unitPrice: 99.99, maxQty: 2 }],
	stringInverter: 600,
	largeStringInverter: 800,
	hybridInverter: 1100,
	midHybridInverter: 1300,
	largeHybridInverter: 1900
};

describe('inverter choice', () => {
	it.each([
		[29, 1, prices, 'Sunsynk Acure 8kW hybrid + Sunsynk ECCO 3.6kW hybrid', 3000],
		[17, 0, prices, 'SolaX X1 BOOST 5kW', 800],
		[22, 0, prices, 'Sunsynk Acure 8kW hybrid', 1900],
		[16, 0, prices, 'SolaX X1 BOOST 3.6kW', 600],
		[17, 2, prices, 'Sunsynk Acure 5kW hybrid', 1300],
		[60, 0, prices, '2 × Sunsynk Acure 8kW hybrid + SolaX X1 BOOST 3.6kW', 4400],
		[0, 0, prices, 'SolaX X1 BOOST 3.6kW', 600],
		// Without a large hybrid price there is no splitting, and an unpriced choice falls back.
		[22, 0, { ...prices, largeHybridInverter: undefined }, 'SolaX X1 BOOST 3.6kW', 600],
		[10, 1, { ...prices, hybridInverter: undefined }, 'Sunsynk ECCO 3.6kW hybrid', 0]
	])('%i panels with %i batteries: %s', (panels, batteries, list, model, price) => {
		expect(chooseInverter(panels, batteries, list)).toEqual({ model, price });
	});
});

describe('price of a design', () => {
	const face = flatFace();
	const choices = (extra: Partial<DesignChoices> = {}): DesignChoices => ({
		faces: { south: { on: true, orientation: 'portrait', removed: [] } },
		batteries: 1,
		iboost: true,
		scaffoldSides: 2,
		addons: { bird: 3 },
		extras: [
			{ label: 'Pigeon guard', price: 49.5 },
			{ label: 'Credit', price: -100 }
		],
		...extra
	});

	it('adds panels, inverter, battery, iBoost, the large-system charge and the job, rounded to the pound', () => {
		const price = priceDesign([face], choices(), prices, 455);
		// 2 × 180 + 1100 + 2500 + 300 + 25.56 + 2000 = 6285.56
		expect(price).toMatchObject({ panels: 2, kwp: 0.91, kwhYear: 700, batteryKwh: 5.32, largeSystemCharge: 25.56, systemPrice: 6286 });
		// Two bird meshes at most, the negative extra counted as nothing.
		expect(price.addonsPrice).toBe(249.48);
		expect(price.scaffoldPrice).toBe(900);
		expect(price.totalPrice).toBe(7435.48);
	});

	it('prices scaffolding and add-ons for a design with no panels', () => {
		const price = priceDesign([face], choices({ faces: { south: { on: false, orientation: 'portrait', removed: [] } } }), prices, 455);
		expect(price).toMatchObject({ panels: 0, systemPrice: 0, scaffoldPrice: 900, addonsPrice: 249.48, totalPrice: 1149.48 });
	});

	it('keeps an add-on between 0 and its most and removes it at 0', () => {
		expect(setAddon(choices(), prices, 'bird', 7).addons).toEqual({ bird: 2 });
		expect(setAddon(choices(), prices, 'bird', 0).addons).toEqual({});
		expect(setAddon(choices(), prices, 'unknown', 1)).toEqual(choices());
	});
});

describe('usage figures', () => {
	it.each([
		['a bill in range keeps the typed bill', 1000.456, 25, { kwhYear: 4002, billGbp: 1000.46, unitRatePence: 25 }],
		['a small bill is held at 1000 kWh', 100, 25, { kwhYear: 1000, billGbp: 250, unitRatePence: 25 }],
		['a large bill is held at 15000 kWh', 9000, 30, { kwhYear: 15000, billGbp: 4500, unitRatePence: 30 }],
		['a rate that is not a number is 26p', 1300, Number.NaN, { kwhYear: 5000, billGbp: 1300, unitRatePence: 26 }],
		['a rate above 100p is 100p', 1300, 250, { kwhYear: 1300, billGbp: 1300, unitRatePence: 100 }]
	])('%s', (_, bill, rate, usage) => {
		expect(usageFromBill(bill, rate)).toEqual(usage);
	});

	it('a kWh figure gives the bill at the rate', () => {
		expect(usageFromKwh(4200, 24.5)).toEqual({ kwhYear: 4200, billGbp: 1029, unitRatePence: 24.5 });
	});
});
