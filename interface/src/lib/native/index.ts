// The page's bridge to the native side: commands, events, stored files, the
// shell's plugins, platform detection and the mobile host bridges.

export { listen, convertFileSrc, hasBridge, reasonText, BRIDGE_UNAVAILABLE } from './bridge';
// Native commands are called only through their generated types.
export { invoke } from './commands.gen';
export type * from './commands.gen';
export type { UnlistenFn, EventHandler } from './bridge';
export * from './plugins';
export { http, REQUEST_CANCELLED } from './http';
export type { HttpInit } from './http';
export { detectPlatform, isMobilePlatform, currentPlatform, isMobile } from './platform';
export type { Platform } from './platform';
export { startNativeGoogleSignIn, setNativeTheme } from './mobile';
