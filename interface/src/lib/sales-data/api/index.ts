// The sales API: what every sales screen imports.

export {
	salesApi,
	salesMode,
	salesOverride,
	setSalesOverride,
	defaultSalesMode,
	salesDataIsLive,
	refreshSales,
	revalidateSalesLists,
	resetSampleSales,
	liveSalesApi,
	salesViewer,
	SALES_OVERRIDE_KEY
} from './mode';
export type { SalesMode } from './mode';
export { salesScreensState, personChanged } from './state';
export { SalesApiFailure, isSalesFailure } from './failure';
export { salesKeys } from './keys';
export type * from './types';
