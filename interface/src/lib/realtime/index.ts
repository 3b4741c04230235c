// The page's live copies of the document store, chosen by role.

export * from './stores';
export * from './manager';
export * from './subscriptions';
export * from './person';
export { applyLeadEdit, isEditPending, LEAD_EDIT_HOLD_MS, type LeadEdit, type LeadPatch } from './lead-edits';
export type { RealtimeOutlets } from './hooks';
