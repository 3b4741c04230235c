// Staff talking to each other: the team service's client, its records and
// wording, and the count of what waits for the user.

export * from './records';
export * from './client';
export * from './text';
export * from './waiting';
