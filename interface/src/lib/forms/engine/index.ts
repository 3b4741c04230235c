// The forms engine: pure, no DOM, no clock, no I/O.
export * from './definition';
export * from './answers';
export * from './conditions';
export * from './checks';
export * from './merge';
export * from './paths';
export * from './validate';
export * from './records';
export * from './lint';
