// What waits for staff: the hub counts, their poller and state, the activity
// tabs' counts and the call inbox client.

export * from './counts';
export * from './poller';
export * from './state';
export * from './tabs';
export * from './inbox';
