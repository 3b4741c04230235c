// The price of a roof design from the branded firm's price list, the
// inverters it needs, and the usage figures the panels are sized to.

import { keptPanels, type Face, type FaceChoices } from './rules';
import { pennies } from '$lib/money/money';

export interface PriceList {
	panel: number;
	battery: number;
	batteryKwh: number;
	iboost: number;
	jobCharge: number;
	scaffoldPerElevation: number;
	largeSystemFrom: number;
	largeSystemPanel: number;
	addons: { id: string; label: string; unitPrice: number; maxQty: number }[];
	stringInverter?: number;
	largeStringInverter?: number;
	hybridInverter?: number;
	midHybridInverter?: number;
	largeHybridInverter?: number;
}

export type InverterKey = 'stringInverter' | 'largeStringInverter' | 'hybridInverter' | 'midHybridInverter' | 'largeHybridInverter';

export const INVERTERS: Record<InverterKey, { model: string; mostPanels: number }> = {
	stringInverter: { model: 'SolaX X1 BOOST 3.6kW', mostPanels: 16 },
	largeStringInverter: { model: 'SolaX X1 BOOST 5kW', mostPanels: 21 },
	hybridInverter: { model: 'Sunsynk ECCO 3.6kW hybrid', mostPanels: 16 },
	midHybridInverter: { model: 'Sunsynk Acure 5kW hybrid', mostPanels: 17 },
	largeHybridInverter: { model: 'Sunsynk Acure 8kW hybrid', mostPanels: 28 }
};

const WITH_BATTERY: InverterKey[] = ['hybridInverter', 'midHybridInverter', 'largeHybridInverter'];
const WITHOUT_BATTERY: InverterKey[] = ['stringInverter', 'largeStringInverter', 'largeHybridInverter'];

const clamp = (n: number, low: number, high: number) => Math.min(high, Math.max(low, n));

/** The inverters for `panels` panels, their model text and their price. */
export function chooseInverter(panels: number, batteries: number, prices: PriceList): { model: string; price: number } {
	const chosen: InverterKey[] = [];
	let rest = panels;
	if (prices.largeHybridInverter !== undefined) {
		while (rest > INVERTERS.largeHybridInverter.mostPanels) {
			chosen.push('largeHybridInverter');
			rest -= INVERTERS.largeHybridInverter.mostPanels;
		}
	}
	if (rest > 0 || chosen.length === 0) {
		const order = batteries > 0 ? WITH_BATTERY : WITHOUT_BATTERY;
		chosen.push(order.find((key) => INVERTERS[key].mostPanels >= rest) ?? 'largeHybridInverter');
	}
	if (chosen.every((key) => prices[key] !== undefined)) {
		const counts = new Map<InverterKey, number>();
		for (const key of chosen) counts.set(key, (counts.get(key) ?? 0) + 1);
		const model = [...counts].map(([key, k]) => (k > 1 ? `${k} × ` : '') + INVERTERS[key].model).join(' + ');
		return { model, price: pennies(chosen.reduce((sum, key) => sum + (prices[key] ?? 0), 0)) };
	}
	const fallback: InverterKey = batteries > 0 ? 'hybridInverter' : 'stringInverter';
	return { model: INVERTERS[fallback].model, price: prices[fallback] ?? 0 };
}

export interface DesignChoices {
	faces: FaceChoices;
	batteries: number;
	iboost: boolean;
	scaffoldSides: number;
	usage?: Usage;
	addons?: Record<string, number>;
	extras?: { label: string; price: number }[];
}

export interface DesignPrice {
	panels: number;
	kwp: number;
	kwhYear: number;
	batteryKwh: number;
	inverter: { model: string; price: number };
	largeSystemCharge: number;
	systemPrice: number;
	addonsPrice: number;
	scaffoldPrice: number;
	totalPrice: number;
}

export const addonCount = (prices: PriceList, id: string, choices: DesignChoices) => {
	const addon = prices.addons.find((a) => a.id === id);
	return addon ? clamp(Math.round(choices.addons?.[id] ?? 0), 0, addon.maxQty) : 0;
};

export function priceDesign(faces: Face[], choices: DesignChoices, prices: PriceList, watts: number): DesignPrice {
	const kept = faces.flatMap((face) => (choices.faces[face.id] ? keptPanels(face, choices.faces[face.id]) : []));
	const panels = kept.length;
	const kwhYear = kept.reduce((sum, p) => sum + p.kwhYear, 0);
	const batteries = clamp(Math.round(choices.batteries), 0, 4);
	const sides = clamp(Math.round(choices.scaffoldSides), 0, 4);
	const inverter = chooseInverter(panels, batteries, prices);
	const equipment = panels * prices.panel + inverter.price + batteries * prices.battery + (choices.iboost ? prices.iboost : 0);
	const largeSystemCharge = pennies(Math.max(0, panels - prices.largeSystemFrom) * prices.largeSystemPanel);
	const systemPrice = panels === 0 ? 0 : Math.round(equipment + largeSystemCharge + prices.jobCharge);
	const addonsPrice = pennies(
		prices.addons.reduce((sum, a) => sum + addonCount(prices, a.id, choices) * a.unitPrice, 0) +
			(choices.extras ?? []).reduce((sum, e) => sum + Math.max(0, e.price), 0)
	);
	const scaffoldPrice = sides * prices.scaffoldPerElevation;
	return {
		panels,
		kwp: pennies((panels * watts) / 1000),
		kwhYear: Math.round(kwhYear),
		batteryKwh: pennies(batteries * prices.batteryKwh),
		inverter,
		largeSystemCharge,
		systemPrice,
		addonsPrice,
		scaffoldPrice,
		totalPrice: pennies(systemPrice + addonsPrice + scaffoldPrice)
	};
}

/** An add-on's number changed: kept between 0 and its most, gone at 0. */
export function setAddon(choices: DesignChoices, prices: PriceList, id: string, count: number): DesignChoices {
	const addon = prices.addons.find((a) => a.id === id);
	if (!addon) return choices;
	const addons = { ...(choices.addons ?? {}) };
	const n = clamp(Math.round(count), 0, addon.maxQty);
	if (n === 0) delete addons[id];
	else addons[id] = n;
	return { ...choices, addons };
}

export interface Usage {
	kwhYear: number;
	billGbp: number;
	unitRatePence: number;
}

export const RATE_PRESETS = [
	{ label: 'Budget', pence: 20 },
	{ label: 'UK average', pence: 26 },
	{ label: 'Above average', pence: 34 },
	{ label: 'High', pence: 40 }
];

const DEFAULT_RATE_PENCE = 26;

export const unitRate = (pence: unknown) => (typeof pence === 'number' && Number.isFinite(pence) ? clamp(pence, 1, 100) : DEFAULT_RATE_PENCE);

/** The usage a yearly bill buys at a unit rate. */
export function usageFromBill(billGbp: number, ratePence: number): Usage {
	const rate = unitRate(ratePence);
	const exact = Math.round((billGbp * 100) / rate);
	const kwhYear = clamp(exact, 1000, 15000);
	const billShown = kwhYear === exact ? pennies(billGbp) : Math.round((kwhYear * rate) / 100);
	return { kwhYear, billGbp: billShown, unitRatePence: rate };
}

export function usageFromKwh(kwhYear: number, ratePence: number): Usage {
	const rate = unitRate(ratePence);
	return { kwhYear, billGbp: Math.round((kwhYear * rate) / 100), unitRatePence: rate };
}
