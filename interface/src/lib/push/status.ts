// What the notifications screen says about push on this device.

export interface PushCheck {
	desktop: boolean;
	ios: boolean;
	android: boolean;
	/** The page can register for push (an Android host or a web view with notifications), or the host is iOS. */
	available: boolean;
	/** On iOS the token file exists; elsewhere the permission is granted. */
	enabled: boolean;
}

export interface PushStatus {
	status: string;
	badge: 'Desktop' | 'Active' | 'Pending' | null;
	canEnable: boolean;
	note: string | null;
}

export function pushStatus({ desktop, ios, available, enabled }: PushCheck): PushStatus {
	if (desktop) {
		return {
			status: 'On while the app is running',
			badge: 'Desktop',
			canEnable: false,
			note: "On a computer, the app shows notifications while it's running. Closing the window keeps it running in the menu bar or system tray, and it starts when you log in."
		};
	}
	if (ios) {
		return {
			status: enabled ? 'Enabled - delivered by Apple Push Notification service' : 'Registering with Apple - sign in again if this persists',
			badge: enabled ? 'Active' : 'Pending',
			canEnable: !enabled,
			note: 'Alerts are allowed or silenced in the iOS Settings app, under Notifications.'
		};
	}
	if (!available) return { status: 'Not available on this device', badge: null, canEnable: false, note: "Push notifications aren't available on this device." };
	return enabled
		? { status: "Enabled - You'll receive notifications", badge: 'Active', canEnable: false, note: null }
		: { status: 'Disabled - Enable to receive alerts', badge: null, canEnable: true, note: null };
}

/** The "Debug Information" section: the Android host's device token, for roles that see every screen. */
export const showsDebug = (check: PushCheck, token: string | null, everyScreen: boolean) => check.android && !!token && everyScreen;
