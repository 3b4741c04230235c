// The company's web service: which one a company has, and the client that reaches it.

export * from './service';
export * from './errors';
export * from './client';
export { endpoints } from './endpoints';
export { idempotencyKey, IDEMPOTENCY_HEADER } from './idempotency';
