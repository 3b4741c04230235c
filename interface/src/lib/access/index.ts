// Who may see what: roles, the screen table, approval and the bottom bar.

export * from './roles';
export * from './screens';
export * from './approval';
export * from './dock';
